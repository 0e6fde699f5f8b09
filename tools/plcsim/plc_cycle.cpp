/*
 * Runs the fuzzy block once per PLC cycle, with a plant taking precedence over the input source.
 */
#include "plc_cycle.h"

PlcCycle::PlcCycle(PlcMemory& memory, FuzzyBlock& block, InputSource* inputs, int cycle_ms)
    : memory_(memory), block_(block), inputs_(inputs), cycle_ms_(cycle_ms)
{
}

void PlcCycle::step()
{
    // Stays false in STOP, which keeps the plant from adding the same increment again.
    bool ran = false;
    if (memory_.running()) {
        block_.load();
        if (plant_)
            block_.write_inputs(plant_->inputs(time_ms_));
        else if (inputs_)
            block_.write_inputs(inputs_->next(time_ms_ / 1000.0, block_.input_ranges()));
        ran = block_.run();
    }
    if (plant_)
        plant_->step(block_.output(plant_->output()), ran);
    time_ms_ += cycle_ms_;
}
