// Waits that end on a deadline to within microseconds, for loops that keep a
// sub-millisecond rhythm: sleep on the monotonic clock to a little before the
// deadline, then spin only the rest. How little before is learnt from how
// late the thread's sleeps wake; the smallest timer slack and, where the
// system grants it, real-time scheduling make those wake-ups punctual.
#pragma once

#include <cstdint>

namespace clk {

// Nanoseconds on the monotonic clock (the scale of std::chrono::steady_clock).
int64_t monotonic_ns();
// Sleeps until the monotonic time deadline_ns; returns at once when it has
// passed. A signal does not end the sleep early.
void sleep_until_ns(int64_t deadline_ns);

// How long before a deadline a sleep should end so that it rarely wakes
// after it: an estimate of the wake-up delay that one sleep in twenty
// exceeds, taken from every wake-up seen, within MinNs..MaxNs.
class WakeMargin {
public:
    static constexpr int64_t MinNs = 5'000;
    static constexpr int64_t MaxNs = 100'000;
    static constexpr int64_t InitialNs = 50'000;

    int64_t margin_ns() const { return int64_t(estimate_); }
    // A sleep to t woke late_ns after t.
    void woke(int64_t late_ns);

private:
    double estimate_ = double(InitialNs);
};

// Sleeps to the margin before a deadline and spins to it.
class PreciseWait {
public:
    // Returns at deadline_ns or just after (at once when it has passed).
    void until(int64_t deadline_ns);
    const WakeMargin& margin() const { return margin_; }

private:
    WakeMargin margin_;
};

// While an instance lives, the calling thread's sleeps wake as punctually as
// the system lets it: the smallest timer slack (1 ns), and, when asked for and
// permitted, real-time scheduling (SCHED_FIFO at its lowest priority, above
// every ordinary program; threads and processes started meanwhile do not
// inherit it). The thread's previous settings come back at its end.
class PreciseTiming {
public:
    explicit PreciseTiming(bool realtime);
    ~PreciseTiming();
    PreciseTiming(const PreciseTiming&) = delete;
    PreciseTiming& operator=(const PreciseTiming&) = delete;

    // Whether real-time scheduling was granted.
    bool realtime() const { return realtime_; }

private:
    int old_slack_ = -1;
    int old_policy_ = -1;
    int old_priority_ = 0;
    bool realtime_ = false;
};

}  // namespace clk
