// Shared by the fuzz targets whose readers fill a project: the tables a
// successful read leaves must hold within their bounds with every range
// ordered, the inference and the listing must then run on them (the batch
// evaluation giving what modfuzzy gives), and what the writer makes of the
// project must read again.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "fpl_text.h"
#include "inference.h"
#include "project.h"
#include "project_print.h"

inline void require(bool ok)
{
    if (!ok)
        std::abort();
}

inline void check_tables(const fuzzy_project& p)
{
    require(p.useinp >= 0 && p.useinp <= MAX_INPUTS);
    require(p.useout >= 0 && p.useout <= MAX_OUTPUTS);
    require(p.userule >= 0 && p.userule <= MAX_RULES);
    for (int k = 0; k < p.useinp; ++k) {
        require(p.usembi[k] >= 0 && p.usembi[k] <= MAX_MBF);
        for (int m = 0; m < p.usembi[k]; ++m) {
            const mbf& c = p.eing_memb[k][m];
            require(c[0] <= c[1] && c[1] <= c[2] && c[2] <= c[3]);
        }
    }
    for (int o = 0; o < p.useout; ++o)
        require(p.usembo[o] >= 0 && p.usembo[o] <= MAX_MBF);
    for (int j = 0; j < p.userule; ++j) {
        for (int k = 0; k < p.useinp; ++k)
            require(p.usebase[j][k] >= -1 && p.usebase[j][k] < p.usembi[k]);
        for (int o = 0; o < p.useout; ++o)
            require(p.usebase[j][MAX_INPUTS + o] >= -1 && p.usebase[j][MAX_INPUTS + o] < p.usembo[o]);
    }
}

inline void check_ranges(const fuzzy_project& p)
{
    for (int k = 0; k < p.useinp; ++k)
        require(p.gri[k][0] < p.gri[k][1]);
    for (int o = 0; o < p.useout; ++o)
        require(p.gro[o][0] < p.gro[o][1]);
}

// What the writer makes of a project that was read must read again.
inline void require_reads_back(const fuzzy_project& p)
{
    static fuzzy_project again;
    int line = 0;
    require(read_fpl_text(fpl_text(p), again, line) == 0);
}

inline bool same_bits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The batch evaluation gives the bits modfuzzy gives, sample by sample:
// eight samples over each input's range and past it, and one not a number.
inline void require_batch_as_modfuzzy(fuzzy_project& p)
{
    constexpr int n = 9;
    float values[MAX_INPUTS][n];
    batch_input inputs[MAX_INPUTS];
    for (int k = 0; k < p.useinp; ++k) {
        for (int s = 0; s < n - 1; ++s)
            values[k][s] = p.gri[k][0] + (p.gri[k][1] - p.gri[k][0]) * (s - 1) / 5.0f;
        values[k][n - 1] = std::numeric_limits<float>::quiet_NaN();
        inputs[k] = {values[k], 1, 0};
    }
    float out[n][MAX_OUTPUTS], rules[n][MAX_RULES], previous[MAX_OUTPUTS] = {};
    batch_results results;
    for (int o = 0; o < p.useout; ++o)
        results.outputs[o] = &out[0][o];
    results.output_step = MAX_OUTPUTS;
    results.rules = &rules[0][0];
    results.rule_step = MAX_RULES;
    results.previous = previous;
    modfuzzy_batch(p, 1, n, inputs, results);
    float one[MAX_OUTPUTS] = {};
    for (int s = 0; s < n; ++s) {
        float in[MAX_INPUTS];
        for (int k = 0; k < p.useinp; ++k)
            in[k] = values[k][s];
        modfuzzy(in, one, p);
        for (int o = 0; o < p.useout; ++o)
            require(same_bits(out[s][o], one[o]));
        for (int j = 0; j < p.userule; ++j)
            require(same_bits(rules[s][j], p.regelakt[j]));
    }
}

// Runs the inference and the listing on a project that holds, and reads
// back what the writer makes of a defined one.
inline void use_project(fuzzy_project& p)
{
    float inputs[MAX_INPUTS] = {}, outputs[MAX_OUTPUTS] = {};
    modfuzzy(inputs, outputs, p);
    require_batch_as_modfuzzy(p);
    if (p.useinp >= 1 && p.useout >= 1) {
        static std::FILE* sink = std::fopen("/dev/null", "w");
        if (sink)
            print_prj(sink, PRINT_LINES_MIN, p);
        require_reads_back(p);
    }
}
