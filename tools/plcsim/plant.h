// The process a plant file describes, advanced one PLC cycle at a time: a
// first- or second-order lag with gain and dead time behind an actuator that
// the controller's output sets or moves, and the controller's inputs made
// from its set-point and process value.
#pragma once

#include "plant_file.h"

#include <cstdint>
#include <vector>

class Plant {
public:
    Plant(const PlantSpec& spec, int cycle_ms);

    // The set-point at PLC time t_ms.
    double setpoint(std::int64_t t_ms) const;
    // The values of the ten controller inputs at PLC time t_ms (0 where the
    // plant maps none). Call once a cycle: the rate is the error's change
    // since the call before (0 at the first).
    std::vector<double> inputs(std::int64_t t_ms);
    // One cycle: the actuator takes the output the block holds (an increment
    // only in a cycle the controller ran), and the process moves on under
    // the actuator of one dead time ago.
    void step(double output, bool ran);

    int output() const { return spec_.output.output; }
    double value() const;     // the process value now
    double error() const { return error_; } // set-point - process value at the last inputs()
    double actuator() const { return actuator_; }

private:
    PlantSpec spec_;
    double dt_;         // seconds a cycle
    double a1_, a2_;    // decay of each lag over one cycle
    double x1_, x2_;    // the lags' outputs above the rest value
    double actuator_;
    // The actuator's values of the last dead time, a ring: the oldest at next_.
    std::vector<double> delayed_;
    std::size_t next_ = 0;
    double error_ = 0;
    bool first_ = true;
};
