// The controller as IEC 61131-7 Fuzzy Control Language.
#pragma once

#include <cstdio>

#include "project.h"

// Writes p (a defined project) to out; 0, or -1 on a write error.
int export_fcl(std::FILE* out, const fuzzy_project& p);
