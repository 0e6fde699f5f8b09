/*
 * Makes repeatable input samples from a project's ranges and membership functions, and converts
 * between rows of numbers and text. One maker spreads values over the ranges, the other picks
 * exactly the points where membership functions bend. Both draw from a generator seeded by the
 * caller, and each row holds one value per used input, in project order.
 */
#include "sample_inputs.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

#include "fpl_reader.h"

fuzzy_project read_project(const std::string& path)
{
    fuzzy_project p;
    // The function returns a value, so gtest's ASSERT cannot be used here; after a failed read the
    // test goes on with p as it stands.
    EXPECT_EQ(read_fpl(path.c_str(), p), 0) << path;
    return p;
}

namespace {

// The gap is in the input's own units, and a distance equal to it counts as far enough.
bool near_corner(const fuzzy_project& p, int k, double x, double gap)
{
    for (int m = 0; m < p.usembi[k]; ++m)
        for (float c : p.eing_memb[k][m])
            if (std::fabs(x - c) < gap)
                return true;
    return false;
}

}  // namespace

std::vector<std::vector<double>> spread_samples(const fuzzy_project& p, int count, unsigned seed,
                                                double margin, double corner_gap)
{
    std::mt19937 gen(seed);
    std::vector<std::vector<double>> samples;
    for (int i = 0; i < count; ++i) {
        std::vector<double> s;
        for (int k = 0; k < p.useinp; ++k) {
            const double lo = p.gri[k][0], hi = p.gri[k][1], w = hi - lo;
            // The step is the largest power of two not above w / 4096. For a width of 10 that is
            // 1/512, giving 5120 steps across the range.
            const double step = std::exp2(std::floor(std::log2(w / 4096)));
            std::uniform_real_distribution<double> pick(lo - margin * w, hi + margin * w);
            double x;
            // With a corner gap, values in the margin are drawn again as well. The gaps must leave
            // part of the range free, or this loop does not end.
            do
                x = std::round(pick(gen) / step) * step;
            while (corner_gap > 0 && (x < lo || x > hi || near_corner(p, k, x, corner_gap * w)));
            s.push_back(x);
        }
        samples.push_back(s);
    }
    return samples;
}

std::vector<std::vector<double>> corner_samples(const fuzzy_project& p, int count, unsigned seed)
{
    std::mt19937 gen(seed);
    std::vector<std::vector<double>> samples;
    for (int i = 0; i < count; ++i) {
        std::vector<double> s;
        for (int k = 0; k < p.useinp; ++k) {
            // The two limits keep the list from being empty. A corner shared by several functions
            // is listed, and so drawn, more often.
            std::vector<float> corners = {p.gri[k][0], p.gri[k][1]};
            for (int m = 0; m < p.usembi[k]; ++m)
                corners.insert(corners.end(), std::begin(p.eing_memb[k][m]), std::end(p.eing_memb[k][m]));
            s.push_back(corners[std::uniform_int_distribution<std::size_t>(0, corners.size() - 1)(gen)]);
        }
        samples.push_back(s);
    }
    return samples;
}

std::string sample_text(const std::vector<std::vector<double>>& samples)
{
    std::string text;
    char buf[40];
    for (const auto& s : samples) {
        for (std::size_t k = 0; k < s.size(); ++k) {
            // Seventeen significant digits bring every double back unchanged.
            std::snprintf(buf, sizeof buf, "%s%.17g", k ? " " : "", s[k]);
            text += buf;
        }
        text += '\n';
    }
    return text;
}

std::vector<std::vector<double>> parse_rows(const std::string& text)
{
    std::vector<std::vector<double>> rows;
    std::istringstream lines(text);
    std::string line;
    // An empty line gives an empty row, so row numbers still match line numbers.
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<double> row;
        std::string w;
        while (words >> w)
            row.push_back(std::strtod(w.c_str(), nullptr));
        rows.push_back(row);
    }
    return rows;
}
