// The link library with the driver's engine on virtual time against the
// simulated PLC, in place of REVE.ZIV on a pseudo-terminal. The library
// finds the engine as a driver that is already loaded, and the PLC answers
// on a virtual line, at 9600 baud with the simulator's line rate, else as
// through a pseudo-terminal: time-outs, slow and long answers cost no real
// time and come out the same on a busy machine.
#pragma once

#include "link_library.h"
#include "simulator.h"
#include "virtual_line.h"

#include <memory>
#include <string>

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
    VirtualLine& line() { return *line_; }
    VirtualClock& clock() { return clock_; }

private:
    static void entry(par_block_t* block);

    SimOptions sim_options_;
    std::unique_ptr<Simulator> sim_;
    VirtualClock clock_;
    VirtualLine* line_ = nullptr;  // the engine's while it holds the line
    unsigned char image_[tool_header_size] = {};
    std::unique_ptr<Driver> driver_;
};
