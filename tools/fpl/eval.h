// "fpl eval": the controller over a stream of input samples.
#pragma once

#include <cstdio>
#include <string>

#include "project.h"

// The longest input line taken.
constexpr std::size_t kMaxSampleLine = 65536;

// Parses one sample: exactly count finite numbers separated by blanks, tabs
// or single commas. On failure returns false and says why in error.
bool parse_sample(const std::string& line, int count, float* values, std::string& error);

// Room enough for any number put_number writes.
constexpr int NUMBER_ROOM = 16;
// Writes value at at as printf's "%.9g" writes it; returns where it ends.
char* put_number(char* at, float value);

// One line of output per input line: the outputs with %.9g, and with rules
// also the regelakt values of every rule in use. An output no rule fired for
// keeps the previous sample's value (0 at first). Stops at the first
// malformed line (or one longer than kMaxSampleLine), which is reported on
// err with its number, and at the first failed write of out: returns 1;
// else 0.
int eval_samples(std::FILE* in, std::FILE* out, std::FILE* err, bool rules, fuzzy_project& p);
