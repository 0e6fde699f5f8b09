// One cycle of the PLC's fuzzy block after another on PLC time: the inputs
// into the block (from the plant, or from the input source), the controller
// the block holds, and its output back into the plant.
#pragma once

#include "fuzzy_block.h"
#include "plant.h"

#include <cstdint>
#include <memory>

class PlcCycle {
public:
    // inputs: where the inputs come from without a plant; none writes none.
    PlcCycle(PlcMemory& memory, FuzzyBlock& block, InputSource* inputs, int cycle_ms);
    void use_plant(const PlantSpec& spec) { plant_ = std::make_unique<Plant>(spec, cycle_ms_); }

    // Runs the cycle that begins at the current PLC time, then moves the
    // time on by one cycle. In STOP the block does nothing; the plant goes
    // on with its actuator held.
    void step();

    std::int64_t time_ms() const { return time_ms_; }
    int cycle_ms() const { return cycle_ms_; }
    const Plant* plant() const { return plant_.get(); }

private:
    PlcMemory& memory_;
    FuzzyBlock& block_;
    InputSource* inputs_;
    int cycle_ms_;
    std::int64_t time_ms_ = 0;
    std::unique_ptr<Plant> plant_;
};
