// The project listing for a printer or a file: variables, then rules, with
// page breaks by a line budget. DOS line ends, a form feed between pages.
#pragma once

#include <cstdio>

#include "project.h"

constexpr int PRINT_LINES_MIN = 30;
constexpr int PRINT_LINES_MAX = 80;
constexpr int PRINT_LINES_DEFAULT = 65;

// Writes the listing with lines_per_page lines a page to device: a file,
// replaced only once the listing is complete, or a device written in place.
// 0, or -1 when it could not be opened (or the user aborted the disk-error
// question) or written.
int print_prj(const char* device, int lines_per_page, const fuzzy_project& p = prj);

// The listing to an open stream; 0, or -1 on a write error.
int print_prj(std::FILE* out, int lines_per_page, const fuzzy_project& p = prj);
