// The driver's thread on virtual time: a clock that moves only while the
// thread waits on its line, and a line on which characters arrive at virtual
// times, from a script or from a simulated PLC that answers as on a
// 9600-baud line. Time-outs, slow and long answers then take no real time
// and come out the same however busy the machine is.
#pragma once

#include "driver.h"
#include "plc_protocol.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

class VirtualClock : public DriverClock {
public:
    time_point now() override;
    // The driver's own pauses (breaks, pacing): time moves on at once.
    void sleep(std::chrono::milliseconds ms) override;
    std::int64_t ns() const { return ns_; }
    // What the driver has slept in all, in nanoseconds.
    std::int64_t slept() const { return slept_; }
    void advance_to(std::int64_t ns);

private:
    std::atomic<std::int64_t> ns_{0}, slept_{0};
};

// Time moves only while the driver's thread waits here for the PLC, with a
// time-out armed. An idle driver's line is quiet: its thread waits for real
// until the next entry, and time stands still, as for a caller that takes no
// time, until the caller lets some pass (a late answer then still is late
// when the next request begins).
class VirtualLine : public DriverLine {
public:
    // 1 start, 8 data, 1 parity and 2 stop bits at 9600 baud.
    static constexpr std::chrono::nanoseconds char_time = std::chrono::microseconds(1250);

    // paced: the PLC's characters follow each other at 9600 baud; else an
    // answer arrives all at once, as through a pseudo-terminal.
    explicit VirtualLine(VirtualClock& clock, bool paced = true);
    ~VirtualLine() override;

    // Characters that arrive from now on, gap (milliseconds) after gap; given
    // before the entry of the request that is to take them.
    void arrive(const std::vector<std::pair<int, std::uint8_t>>& script);
    // The PLC that answers what the driver sends from now on (null: none).
    // guard, when given, is held while the PLC works. Once a new dialogue
    // begins, what it still owed the old one is void, as on a real line.
    void answer_with(PlcProtocol* plc, std::mutex* guard = nullptr);
    // While held, nothing arrives, the driver's waits last for real and its
    // clock stands still.
    void hold(bool on);
    // Waits for real, at most bound, until the driver's thread has nothing
    // left to do; false at the bound.
    bool wait_quiet(std::chrono::milliseconds bound);
    // Lets ms of line time pass once the driver's thread is quiet, the
    // caller's pause between two requests; the driver takes what arrives
    // meanwhile. False when its thread never got quiet.
    bool pause(std::chrono::milliseconds ms);
    // The same, until everything on its way has arrived.
    bool settle();

    std::size_t read(std::uint8_t* buf, std::size_t n) override;
    void write(std::uint8_t c) override;
    unsigned wait(int timeout_ms, int wake_fd) override;
    void drain() override {}
    void set_break(bool) override {}

protected:
    // For a line that watches the driver or edits the PLC's answers; each is
    // called with lock_ held: on every call of the driver's, for every
    // character the driver takes, for every character the PLC answers.
    virtual void observe() {}
    virtual void taken(std::uint8_t) {}
    virtual std::uint8_t edit(std::uint8_t c) { return c; }

    std::mutex lock_;
    VirtualClock& clock_;

private:
    bool move_on_to(std::int64_t ns);
    void kick();

    struct Arrival {
        std::int64_t at;
        std::uint8_t c;
        bool answer;  // from the PLC, not from a script
    };

    std::condition_variable quiet_changed_;
    std::deque<Arrival> arrivals_;
    PlcProtocol* plc_ = nullptr;
    std::mutex* guard_ = nullptr;
    bool paced_;
    bool quiet_ = false;
    bool held_ = false;
    int release_fd_ = -1;  // ends a held or idle wait
};
