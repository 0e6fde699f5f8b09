// The pulse loop's rhythm as it ran: when each pass started, and the spread
// of the periods between the passes of one loop.
#pragma once

#include <cstdint>
#include <vector>

// Seconds; all 0 without periods.
struct PeriodFigures {
    double mean = 0, p50 = 0, p99 = 0, worst = 0;

    explicit PeriodFigures(std::vector<double> periods);
};

class PassPeriods {
public:
    // A pass started at start_ns on the motion clock; first: the first pass
    // of a loop, which follows no pass of its own loop.
    void started(std::int64_t start_ns, bool first);
    // The periods between passes of one loop, in seconds.
    std::vector<double> periods() const;
    PeriodFigures figures() const { return PeriodFigures(periods()); }

private:
    std::vector<std::int64_t> starts_;
    std::vector<std::size_t> loops_;  // where each loop's passes begin in starts_
};
