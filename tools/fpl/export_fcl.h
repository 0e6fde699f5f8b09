// The controller as IEC 61131-7 Fuzzy Control Language.
#pragma once

#include <cstdio>

#include "project.h"

// strict: the standard's own form. fuzzylite: the form fuzzylite reads,
// which has no ACCU in a rule block, no "DEFAULT := NC", and joins
// conclusions with "and".
enum class fcl_dialect { strict, fuzzylite };

// Writes p (a defined project) to out; 0, or -1 on a write error.
int export_fcl(std::FILE* out, const fuzzy_project& p, fcl_dialect dialect = fcl_dialect::strict);
