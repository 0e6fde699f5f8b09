// A project's FPL text in memory, and the project a text reads as.
#pragma once

#include <string>

#include "project.h"

// What write_fpl writes of p.
std::string fpl_text(const fuzzy_project& p);

// Reads text into p as read_fpl reads a file, ranges completed: upread_fpl's
// result, with the line of an error in line.
int read_fpl_text(std::string text, fuzzy_project& p, int& line);
