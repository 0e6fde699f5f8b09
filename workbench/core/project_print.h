// The project listing for a printer or a file: variables, then rules, with
// page breaks by a line budget. DOS line ends, a form feed between pages.
#pragma once

#include <cstdio>

#include "project.h"

constexpr int PRINT_LINES_MIN = 30;
constexpr int PRINT_LINES_MAX = 80;
constexpr int PRINT_LINES_DEFAULT = 65;

// Opens device (a printer device or a file path, overwritten) and writes the
// listing with lines_per_page lines a page. 0, or -1 when it could not be
// opened (or the user aborted the disk-error question) or closed.
int print_prj(const char* device, int lines_per_page, const fuzzy_project& p = prj);

// The listing to an open stream; 0, or -1 on a write error.
int print_prj(std::FILE* out, int lines_per_page, const fuzzy_project& p = prj);
