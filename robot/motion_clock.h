// The clock the pulse loop and the simulation run on: the monotonic clock in
// use, a virtual clock in tests, so that no test depends on the machine's
// speed or load.
#pragma once

#include "clock/precise_wait.h"

#include <cstdint>
#include <optional>

class MotionClock {
public:
    virtual ~MotionClock() = default;
    // Nanoseconds on a monotonic scale.
    virtual std::int64_t now_ns() = 0;
    // Returns at deadline (at once when it has passed).
    virtual void wait_until(std::int64_t deadline_ns) = 0;
    // Returns at deadline or a little later, without using the processor
    // meanwhile.
    virtual void sleep_until(std::int64_t deadline_ns) = 0;
    // A loop that keeps a rhythm on the clock holds it (true) for its run
    // and lets it go (false) after; holds may nest.
    virtual void hold_rhythm(bool) {}
};

// A loop's hold on its clock's rhythm for the life of the object.
class RhythmHold {
public:
    explicit RhythmHold(MotionClock& clock) : clock_(clock) { clock_.hold_rhythm(true); }
    ~RhythmHold() { clock_.hold_rhythm(false); }
    RhythmHold(const RhythmHold&) = delete;
    RhythmHold& operator=(const RhythmHold&) = delete;

private:
    MotionClock& clock_;
};

// The monotonic clock. A wait sleeps to shortly before its deadline and
// spins the rest, since a sleep alone wakes too late for a 0.5 ms pass.
// While a rhythm is held the thread sleeps with the least timer slack and,
// when the system allows it, under real-time scheduling; a loop that keeps
// finding its deadlines passed gives the real-time scheduling up, so that it
// never holds a processor from the rest of the system.
class SteadyMotionClock : public MotionClock {
public:
    std::int64_t now_ns() override;
    void wait_until(std::int64_t deadline_ns) override;
    void sleep_until(std::int64_t deadline_ns) override;
    void hold_rhythm(bool on) override;

    // Whether a held rhythm asks for real-time scheduling (it does unless
    // told otherwise).
    static void allow_realtime(bool allowed);
    // Whether the last rhythm held on a steady clock ran under it (to its end).
    static bool last_hold_realtime();
    const clk::WakeMargin& margin() const { return wait_.margin(); }

private:
    clk::PreciseWait wait_;
    int holds_ = 0;
    int behind_ = 0;  // waits in a row that found their deadline passed
    std::optional<clk::PreciseTiming> timing_;
};

// Time moves only when waited for, or by a fixed step at every reading, so a
// loop that polls the clock also ends.
class VirtualMotionClock : public MotionClock {
public:
    explicit VirtualMotionClock(std::int64_t step_per_read_ns = 0) : step_(step_per_read_ns) {}
    std::int64_t now_ns() override;
    void wait_until(std::int64_t deadline_ns) override;
    void sleep_until(std::int64_t deadline_ns) override { wait_until(deadline_ns); }
    void advance(std::int64_t ns) { now_ += ns; }

private:
    std::int64_t now_ = 0;
    std::int64_t step_;
};

MotionClock& motion_clock();
// nullptr restores the steady clock.
void set_motion_clock(MotionClock* clock);
