// Punctual waits: absolute sleeps on CLOCK_MONOTONIC, the timer slack and
// the scheduling policy of the calling thread.
#include "clock/precise_wait.h"

#include <sched.h>
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

namespace clk {
namespace {

constexpr int64_t NsPerSecond = 1'000'000'000;
// The share of wake-ups allowed to come later than the margin: each of them
// starts its pass late by what the margin did not cover.
constexpr double LateShare = 0.05;
// How far one wake-up moves the estimate: later ones raise it by
// (1 - LateShare) steps, earlier ones lower it by LateShare steps, so it
// settles where LateShare of the wake-ups lie above it.
constexpr double StepNs = 5'000;

void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

int64_t monotonic_ns()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * NsPerSecond + t.tv_nsec;
}

void sleep_until_ns(int64_t deadline_ns)
{
    if (deadline_ns <= 0) return;
    const timespec t{time_t(deadline_ns / NsPerSecond), long(deadline_ns % NsPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

void WakeMargin::woke(int64_t late_ns)
{
    estimate_ += double(late_ns) > estimate_ ? StepNs * (1 - LateShare) : -StepNs * LateShare;
    estimate_ = std::clamp(estimate_, double(MinNs), double(MaxNs));
}

void PreciseWait::until(int64_t deadline_ns)
{
    const int64_t wake = deadline_ns - margin_.margin_ns();
    if (wake > monotonic_ns()) {
        sleep_until_ns(wake);
        margin_.woke(monotonic_ns() - wake);
    }
    while (monotonic_ns() < deadline_ns) relax();
}

PreciseTiming::PreciseTiming(bool realtime)
{
    old_slack_ = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    // 0 would mean "the default" again: 1 ns is the least there is.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    if (!realtime) return;
    sched_param old{};
    old_policy_ = sched_getscheduler(0);
    if (old_policy_ < 0 || sched_getparam(0, &old) != 0) {
        old_policy_ = -1;
        return;
    }
    old_priority_ = old.sched_priority;
    const sched_param fifo{sched_get_priority_min(SCHED_FIFO)};
    realtime_ = sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &fifo) == 0;
}

PreciseTiming::~PreciseTiming()
{
    if (realtime_) {
        const sched_param old{old_priority_};
        // Without the privilege to clear the reset-on-fork mark, the old
        // policy comes back with the mark kept.
        if (sched_setscheduler(0, old_policy_, &old) != 0)
            sched_setscheduler(0, old_policy_ | SCHED_RESET_ON_FORK, &old);
    }
    if (old_slack_ > 0) prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(old_slack_), 0, 0, 0);
}

}  // namespace clk
