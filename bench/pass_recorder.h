// The steady clock, noting when each pass of the pulse loop starts, and the
// figures of the pass periods the benchmarks print.
#pragma once

#include "motion_clock.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

class PassRecorder : public MotionClock {
public:
    std::int64_t now_ns() override { return steady.now_ns(); }
    void wait_until(std::int64_t deadline) override
    {
        // The wait for the next pass is never longer than a pass; the waits
        // of a pause are slices of the serving period.
        const bool passWait = deadline - steady.now_ns() < 1'000'000;
        steady.wait_until(deadline);
        if (passWait) starts.push_back(steady.now_ns());
    }
    void sleep_until(std::int64_t deadline) override { steady.sleep_until(deadline); }

    // Ends a phase: its last pass and the next phase's first are not one
    // period apart.
    void PhaseDone() { phaseEnds.push_back(starts.size()); }
    // Pass periods within each phase, in seconds.
    std::vector<double> Periods() const
    {
        std::vector<double> periods;
        std::size_t begin = 0;
        for (std::size_t end : phaseEnds) {
            for (std::size_t i = begin + 1; i < end; ++i) periods.push_back(double(starts[i] - starts[i - 1]) * 1e-9);
            begin = end;
        }
        return periods;
    }

    SteadyMotionClock steady;
    std::vector<std::int64_t> starts;
    std::vector<std::size_t> phaseEnds;
};

struct PeriodFigures {
    double mean = 0, p50 = 0, p99 = 0, worst = 0;

    explicit PeriodFigures(std::vector<double> periods)
    {
        if (periods.empty()) return;
        std::sort(periods.begin(), periods.end());
        mean = std::accumulate(periods.begin(), periods.end(), 0.0) / double(periods.size());
        p50 = periods[(periods.size() - 1) / 2];
        p99 = periods[std::size_t(double(periods.size() - 1) * 0.99)];
        worst = periods.back();
    }
};
