// fpl eval of a project against the fuzzylite command's evaluation of a
// controller file that stands for it.
#pragma once

#include <string>

#include "project.h"
#include "run_program.h"

// Evaluates the samples of input (one line each) with fpl eval of the project
// file (read into p) and with fuzzylite from engine, a file of format ("fll",
// "fcl", "fis"), and expects the same outputs within 1e-5 of each output's
// width wherever a rule concluding that output fires. what names the case in
// a failure. Returns the number of outputs compared.
int compare_with_fuzzylite(const std::string& project, const fuzzy_project& p, const std::string& engine,
                           const std::string& format, const std::string& input, const TempDir& dir,
                           const std::string& what);
