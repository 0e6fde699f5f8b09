#include "trajectory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

// The instant a time stands for: move times are floats.
float Instant(double t)
{
    return float(t);
}

// The kth time at rate: before fullTime while k is below the count.
double RateTime(std::size_t k, double rate)
{
    return double(k) / rate;
}

}  // namespace

void TrajectoryClass::SampleMove(const MoveClass& move, const std::vector<double>& times)
{
    float saved[MaxJointSlots];
    std::copy(std::begin(Robot.aq), std::end(Robot.aq), saved);
    Points.clear();
    Points.reserve(times.size());
    for (const double t : times) {
        move.CalculatePosition(Instant(t));
        TRAJECTORYPOINT point;
        point.Time = t;
        std::copy(std::begin(Robot.aq), std::end(Robot.aq), point.q);
        point.EndEffector = Robot.EndEffectorAt(Robot.aq);
        Points.push_back(point);
    }
    std::copy(std::begin(saved), std::end(saved), Robot.aq);
}

std::vector<double> EvenTimes(double fullTime, int intervals)
{
    if (intervals <= 0 || !(fullTime > 0)) return {0};
    std::vector<double> times;
    times.reserve(std::size_t(intervals) + 1);
    for (int k = 0; k <= intervals; ++k) times.push_back(fullTime * k / intervals);
    return times;
}

std::size_t RateTimesCount(double fullTime, double rate)
{
    if (!(fullTime > 0)) return 1;
    if (!(rate > 0) || !std::isfinite(rate)) return SIZE_MAX;
    const double estimate = std::ceil(fullTime * rate);
    if (!(estimate < 1e15)) return SIZE_MAX;
    // The times before the end, k = 0 .. n - 1, then the end.
    std::size_t n = std::size_t(estimate);
    const float end = Instant(fullTime);
    while (n > 0 && Instant(RateTime(n - 1, rate)) >= end) --n;
    while (Instant(RateTime(n, rate)) < end) ++n;
    return n + 1;
}

std::vector<double> RateTimes(double fullTime, double rate)
{
    const std::size_t count = RateTimesCount(fullTime, rate);
    std::vector<double> times;
    times.reserve(std::min<std::size_t>(count, 1 << 16));
    for (std::size_t k = 0; k + 1 < count; ++k) times.push_back(RateTime(k, rate));
    times.push_back(std::max(fullTime, 0.0));
    return times;
}

std::vector<double> BoundaryTimes(const MoveClass& move)
{
    std::vector<double> times;
    for (int i = 1; i <= move.Phases; ++i) {
        times.push_back(move.Phase[i].StartTime);
        times.push_back(move.Phase[i].EndTime);
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

std::vector<double> MergeTimes(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> merged;
    merged.reserve(a.size() + b.size());
    std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(merged));
    merged.erase(std::unique(merged.begin(), merged.end(),
                             [](double x, double y) { return Instant(x) == Instant(y); }),
                 merged.end());
    return merged;
}
