#include "pass_periods.h"

#include <algorithm>
#include <numeric>

PeriodFigures::PeriodFigures(std::vector<double> periods)
{
    if (periods.empty()) return;
    std::sort(periods.begin(), periods.end());
    mean = std::accumulate(periods.begin(), periods.end(), 0.0) / double(periods.size());
    p50 = periods[(periods.size() - 1) / 2];
    p99 = periods[std::size_t(double(periods.size() - 1) * 0.99)];
    worst = periods.back();
}

void PassPeriods::started(std::int64_t start_ns, bool first)
{
    if (first || loops_.empty()) loops_.push_back(starts_.size());
    starts_.push_back(start_ns);
}

std::vector<double> PassPeriods::periods() const
{
    std::vector<double> periods;
    for (std::size_t i = 1; i < starts_.size(); ++i)
        if (!std::binary_search(loops_.begin(), loops_.end(), i))
            periods.push_back(double(starts_[i] - starts_[i - 1]) * 1e-9);
    return periods;
}
