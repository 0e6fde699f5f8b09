// Where the inputs come from, chosen by CommFlg: the PLC link (0) or the
// curve generator (1). The monitoring screen reads its inputs here and the
// menus close the link here; the PLC side joins when the link exists.
#pragma once

#include <cstdint>

#include "project.h"

// 1 while the link is open; with the curve generator, while it runs (its
// first read after the link was opened sets it up).
extern int16_t OpenFlg;
// The controller's current outputs, as the monitoring computes them.
extern float out[MAX_OUTPUTS];

// Reads the current value of every input into values (MAX_INPUTS floats);
// 0, or -1 when the read failed.
int input_empfangen(float* values);
// Closes the link; the curve generator starts afresh on the next read.
void system_close();
