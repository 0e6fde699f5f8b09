#include "motion_clock.h"

#include <chrono>
#include <thread>

namespace {

// A sleep may wake a few hundred microseconds late on a busy machine: only
// the first fifth of a 0.5 ms pass is slept, the rest is spun.
constexpr std::int64_t SpinStretchNs = 400'000;

SteadyMotionClock steady;
MotionClock* current = &steady;

}  // namespace

std::int64_t SteadyMotionClock::now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SteadyMotionClock::wait_until(std::int64_t deadline_ns)
{
    const std::int64_t left = deadline_ns - now_ns();
    if (left > SpinStretchNs) std::this_thread::sleep_for(std::chrono::nanoseconds(left - SpinStretchNs));
    while (now_ns() < deadline_ns) {
    }
}

void SteadyMotionClock::sleep_until(std::int64_t deadline_ns)
{
    const std::int64_t left = deadline_ns - now_ns();
    if (left > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(left));
}

std::int64_t VirtualMotionClock::now_ns()
{
    const std::int64_t now = now_;
    now_ += step_;
    return now;
}

void VirtualMotionClock::wait_until(std::int64_t deadline_ns)
{
    if (deadline_ns > now_) now_ = deadline_ns;
}

MotionClock& motion_clock()
{
    return *current;
}

void set_motion_clock(MotionClock* clock)
{
    current = clock ? clock : &steady;
}
