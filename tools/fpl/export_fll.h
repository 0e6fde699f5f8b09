// The controller as fuzzylite's FLL text.
#pragma once

#include <cstdio>

#include "project.h"

// Writes p (a defined project) to out; 0, or -1 on a write error.
int export_fll(std::FILE* out, const fuzzy_project& p);
