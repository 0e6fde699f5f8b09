// Input samples for a project and the results fpl eval gives for them.
#pragma once

#include <string>
#include <vector>

#include "project.h"

// Reads path into a project in this process (fails the test when it cannot).
fuzzy_project read_project(const std::string& path);

// count samples spread over the input ranges, widened by margin (a fraction
// of each width) on both sides. Every value lies on a binary grid, so that
// float and double hold it exactly. With corner_gap > 0, values closer than
// that fraction of the width to a membership-function corner are avoided.
std::vector<std::vector<double>> spread_samples(const fuzzy_project& p, int count, unsigned seed,
                                                double margin, double corner_gap = 0);

// count samples whose every value lies exactly on a corner of one of the
// input's membership functions (or on a range limit), chosen at random.
std::vector<std::vector<double>> corner_samples(const fuzzy_project& p, int count, unsigned seed);

// One line a sample, exact decimals, blank-separated.
std::string sample_text(const std::vector<std::vector<double>>& samples);

// Splits each line of text into numbers.
std::vector<std::vector<double>> parse_rows(const std::string& text);
