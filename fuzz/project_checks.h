// Shared by the fuzz targets whose readers fill a project: the tables a
// successful read leaves must hold within their bounds with every range
// ordered, the inference and the listing must then run on them, and what the
// writer makes of the project must read again.
#pragma once

#include <cstdio>
#include <cstdlib>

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

// Runs the inference and the listing on a project that holds, and reads
// back what the writer makes of a defined one.
inline void use_project(fuzzy_project& p)
{
    float inputs[MAX_INPUTS] = {}, outputs[MAX_OUTPUTS] = {};
    modfuzzy(inputs, outputs, p);
    if (p.useinp >= 1 && p.useout >= 1) {
        static std::FILE* sink = std::fopen("/dev/null", "w");
        if (sink)
            print_prj(sink, PRINT_LINES_MIN, p);
        require_reads_back(p);
    }
}
