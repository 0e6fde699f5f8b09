// Writes the project as an FPL text file (DOS line ends).
#pragma once

#include <cstdint>
#include <cstdio>

#include "project.h"

// Decimals (0..6) used for every number of a variable with range min..max.
int16_t fpl_scale(float min, float max);

// Writes the project to path, replacing the file only once the new text is
// complete on the disc; with backup, the file it replaces is kept under that
// name. 0, or -1 after any failure (message "Fault during storage\non disc!"
// unless the user aborted in the disk-error question), the file then as it
// was. Expects useinp >= 1 and useout >= 1. The project, including ModWFlg,
// is left unchanged.
int write_fpl(const char* path, const fuzzy_project& p = prj, const char* backup = nullptr);

// The same text to an open stream; 0, or -1 on a write error. No message.
int write_fpl(std::FILE* out, const fuzzy_project& p = prj);
