// The clock the pulse loop and the simulation run on: the monotonic clock in
// use, a virtual clock in tests, so that no test depends on the machine's
// speed or load.
#pragma once

#include <cstdint>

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
};

// std::chrono::steady_clock; waits sleep and then spin over the last stretch,
// since a sleep alone wakes too late for a 0.5 ms pass.
class SteadyMotionClock : public MotionClock {
public:
    std::int64_t now_ns() override;
    void wait_until(std::int64_t deadline_ns) override;
    void sleep_until(std::int64_t deadline_ns) override;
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
