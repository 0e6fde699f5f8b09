// The fuzzy system that the function block's data block holds, read back
// with the workbench's own decoder, as "Load from the PLC" would take it.
#pragma once

#include "plc_memory.h"
#include "project.h"

// Fills out from the block (its layout chosen by its length, as the link's
// probe chooses it). False, out untouched, when the block holds no complete
// image: status word not -1, an empty or invalid header, or counts and
// records the project's tables cannot hold.
bool read_fuzzy_image(const PlcMemory& memory, const DataBlock& block, fuzzy_project& out);
