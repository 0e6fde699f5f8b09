// The monitoring's samples: the ring of the last RING_SIZE records and where
// it stands, the controller's current outputs, and the flags of a run.
#pragma once

#include <cstdint>

#include "project.h"

inline constexpr int RING_SIZE = 419;
// One sample: the inputs, and the outputs behind them during the archive
// call; then, from PLC_VALUES on, the outputs the PLC computed for these
// inputs (NaN where it gave none).
inline constexpr int PLC_VALUES = MAX_INPUTS + MAX_OUTPUTS;
inline constexpr int RECORD_VALUES = PLC_VALUES + MAX_OUTPUTS;
extern float ring[RING_SIZE][RECORD_VALUES];
// Where the ring stands: rzeiger the record written next, bzeiger the one
// after the last step (the same), FlgKompl 1 once the ring has wrapped
// (every record holds a sample).
extern int16_t bzeiger, rzeiger, FlgKompl;

// The controller's current outputs, as the monitoring computes them.
extern float out[MAX_OUTPUTS];

// The flags of a run, each 0 or 1:
// FlgInit   the scales and the bars' bookkeeping start again;
// FlgReset  the trend starts again at its left edge;
// FlgArchv  the archive service takes part;
// FlgSimul  the archive service supplies the inputs;
// FlgPlcOut from the first sample in which the PLC's block held its own
//           outputs: the screen shows them beside the workbench's.
// ovcnt counts the late samples in the current window of 20 samples, loop
// is the position in that window (1..21).
extern int16_t FlgInit, FlgReset, FlgArchv, FlgSimul, FlgPlcOut, ovcnt, loop;

// Empties the ring: the next sample goes into record 0.
void ring_reset();
