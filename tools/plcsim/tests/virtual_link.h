// The link library with the driver's engine on virtual time against the
// simulated PLC, in place of REVE.ZIV on a pseudo-terminal. The library
// finds the engine as a driver that is already loaded, and the PLC answers
// on a virtual line as through a pseudo-terminal (at 9600 baud with the
// simulator's line rate): time-outs, slow and long answers cost no real time
// and come out the same on a busy machine.
#pragma once

#include "link_library.h"
#include "simulator.h"
#include "virtual_line.h"

#include <memory>
#include <mutex>
#include <string>

// The simulator's PLC at the other end of a virtual line, as the tests on a
// pseudo-terminal meet it: its memory under the simulator's lock, its answer
// arriving whole (or a character time apart at line rate), what it still
// owed a request the link gave up dropped when the next one begins. While the
// driver is idle, time stands still, as for a caller that takes no time
// before its next request.
class PlcLine : public VirtualLine {
public:
    PlcLine(VirtualClock& clock, PlcProtocol& plc, std::mutex& guard, bool paced);

    // While held, nothing arrives and the driver's waits last for real:
    // a request stays running until the line is let go.
    void hold(bool on);

    std::size_t read(std::uint8_t* buf, std::size_t n) override;
    std::size_t pending() override;
    void write(std::uint8_t c) override;
    unsigned wait(int timeout_ms) override;

private:
    PlcProtocol& plc_;
    std::mutex& guard_;
    const bool paced_;
    bool held_ = false;
};

class VirtualLink {
public:
    VirtualLink() = default;
    VirtualLink(const VirtualLink&) = delete;
    VirtualLink& operator=(const VirtualLink&) = delete;
    ~VirtualLink() { stop(); }

    // Builds the PLC; false with a message when an option cannot be honoured.
    bool start(SimOptions options, std::string& error);
    // Hands the library the engine as its driver and sets up the line with
    // a reply time-out of timeout_ticks; the set-up's status.
    std::uint16_t load(std::uint16_t timeout_ticks);
    // Ends the engine's thread and takes it from the library again.
    void stop();

    Simulator& sim() { return *sim_; }
    // The line of the last set-up.
    PlcLine& line() { return *line_; }
    VirtualClock& clock() { return clock_; }

private:
    static void entry(par_block_t* block);

    SimOptions sim_options_;
    std::unique_ptr<Simulator> sim_;
    VirtualClock clock_;
    PlcLine* line_ = nullptr;  // the engine's while it holds the line
    unsigned char image_[tool_header_size] = {};
    std::unique_ptr<Driver> driver_;
};
