// Where the inputs come from, chosen by CommFlg: the PLC link (COMM_PLC) or
// the curve generator (COMM_NONE). The monitoring screen reads its inputs
// here and the menus close the link here.
#pragma once

#include <cstdint>

#include "link_settings.h"  // OpenFlg
#include "project.h"

// Reads the current value of every input into values (MAX_INPUTS floats);
// 0, or -1 when the read failed.
int input_empfangen(float* values);
// Closes the link; the curve generator starts afresh on the next read.
void system_close();
