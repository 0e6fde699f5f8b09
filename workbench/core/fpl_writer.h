// Writes the project as an FPL text file (DOS line ends).
#pragma once

#include <cstdint>
#include <cstdio>

#include "project.h"

// Decimals (0..6) used for every number of a variable with range min..max.
int16_t fpl_scale(float min, float max);

// Writes the project to path, replacing its contents. 0, or -1 after a failed
// open or close (message "Fault during storage\non disc!" unless the user
// aborted in the disk-error question). Expects useinp >= 1 and useout >= 1.
// The project, including ModWFlg, is left unchanged.
int write_fpl(const char* path, const fuzzy_project& p = prj);

// The same text to an open stream; 0, or -1 on a write error. No message.
int write_fpl(std::FILE* out, const fuzzy_project& p = prj);
