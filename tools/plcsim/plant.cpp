/*
 * Advances a simulated process by one PLC cycle per step(). In each cycle inputs() comes first: it
 * compares set-point and process value and keeps the error for the next rate. step() then moves
 * the actuator, sends its value through the dead-time ring and feeds what comes out to the lags,
 * whose states value() reads.
 */
#include "plant.h"

#include <algorithm>
#include <cmath>
#include <utility>

Plant::Plant(const PlantSpec& spec, int cycle_ms) : spec_(spec), dt_(cycle_ms / 1000.0)
{
    a1_ = std::exp(-dt_ / spec_.t1);
    a2_ = spec_.order == 2 ? std::exp(-dt_ / spec_.t2) : 0.0;
    // At rest at the start value.
    x1_ = x2_ = spec_.start - spec_.rest;
    actuator_ = spec_.output.start;
    // Dead time is rounded to whole cycles: 0.26 s at 100 ms gives 3. Below half a cycle the ring
    // stays empty and step() skips it.
    const auto cycles = static_cast<std::size_t>(std::lround(spec_.dead_time / dt_));
    delayed_.assign(cycles, actuator_);
}

double Plant::setpoint(std::int64_t t_ms) const
{
    // Times rise, so the last step already due wins; front() needs at least one step.
    double v = spec_.setpoint.front().value;
    for (const SetpointStep& s : spec_.setpoint)
        if (s.at * 1000.0 <= double(t_ms))
            v = s.value;
    return v;
}

double Plant::value() const
{
    return spec_.rest + (spec_.order == 1 ? x1_ : x2_);
}

std::vector<double> Plant::inputs(std::int64_t t_ms)
{
    const double e = setpoint(t_ms) - value();
    const double rate = first_ ? 0.0 : (e - error_) / dt_;
    error_ = e;
    first_ = false;
    std::vector<double> v(10, 0.0);
    for (const PlantInput& in : spec_.inputs) {
        const double quantity = in.kind == PlantInput::error ? e
            : in.kind == PlantInput::rate                    ? rate
            : in.kind == PlantInput::value                   ? value()
                                                             : 0.0;
        v[in.input] = in.scale * quantity + in.offset;
    }
    return v;
}

void Plant::step(double output, bool ran)
{
    const PlantOutput& o = spec_.output;
    // An absolute output may be applied again every cycle, but a held increment would be added
    // twice, hence the check of ran.
    if (!o.increment)
        actuator_ = std::clamp(o.scale * output, o.low, o.high);
    else if (ran)
        actuator_ = std::clamp(actuator_ + o.scale * output, o.low, o.high);
    double u = actuator_;
    if (!delayed_.empty()) {
        // The newest value takes the slot of the oldest, which comes out as u.
        std::swap(u, delayed_[next_]);
        next_ = (next_ + 1) % delayed_.size();
    }
    // Each lag exactly over one cycle with its input held: the first lag
    // runs towards gain * u, the second towards the first.
    const double target = spec_.gain * u;
    // Taken before x1_ changes, because the second lag needs the first one's old distance too.
    const double c = x1_ - target;
    x1_ = target + c * a1_;
    if (spec_.order == 2) {
        const double t1 = spec_.t1, t2 = spec_.t2;
        // With equal time constants the general form would be 0/0, so its limit is used.
        const double coupling = std::fabs(t1 - t2) <= 1e-6 * std::max(t1, t2) ? dt_ / t1 * a1_
                                                                              : t1 / (t1 - t2) * (a1_ - a2_);
        x2_ = target + (x2_ - target) * a2_ + c * coupling;
    }
}
