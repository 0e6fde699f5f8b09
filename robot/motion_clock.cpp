#include "motion_clock.h"

namespace {

// Waits in a row that find their deadline passed before a real-time loop
// goes back to ordinary scheduling: 50 ms of 0.5 ms passes without a sleep.
constexpr int BehindLimit = 100;

bool realtime_allowed = true;
bool last_realtime = false;

SteadyMotionClock steady;
MotionClock* current = &steady;

}  // namespace

std::int64_t SteadyMotionClock::now_ns()
{
    return clk::monotonic_ns();
}

void SteadyMotionClock::wait_until(std::int64_t deadline_ns)
{
    if (timing_ && timing_->realtime()) {
        behind_ = deadline_ns <= now_ns() ? behind_ + 1 : 0;
        if (behind_ >= BehindLimit) {
            timing_.emplace(false);
            last_realtime = false;
        }
    }
    wait_.until(deadline_ns);
}

void SteadyMotionClock::sleep_until(std::int64_t deadline_ns)
{
    clk::sleep_until_ns(deadline_ns);
}

void SteadyMotionClock::hold_rhythm(bool on)
{
    if (on && holds_++ == 0) {
        behind_ = 0;
        timing_.emplace(realtime_allowed);
        last_realtime = timing_->realtime();
    } else if (!on && holds_ > 0 && --holds_ == 0) {
        timing_.reset();
    }
}

void SteadyMotionClock::allow_realtime(bool allowed)
{
    realtime_allowed = allowed;
}

bool SteadyMotionClock::last_hold_realtime()
{
    return last_realtime;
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
