// A project's controller put into the fuzzy block's data block as a complete
// transfer from the workbench leaves it, so that the block runs it from the
// start.
#pragma once

#include "plc_memory.h"
#include "project.h"

#include <string>

// Reads an FPL file as the workbench reads it (its messages go to the
// core's message receiver), named after the file as the workbench names it
// (SMALL.FPL), so that a later send of the same project asks nothing. False
// with the reason.
bool read_project_file(const std::string& path, fuzzy_project& p, std::string& error);

// Writes the header, every record in use and the status word -1 in the
// block's layout. False with the reason, the block untouched, when the block
// is too short for the image or the integer layout cannot hold the ranges;
// warning says when the ranges are narrow for it.
bool load_image(PlcMemory& memory, const DataBlock& block, const fuzzy_project& p, std::string& error,
                std::string& warning);
