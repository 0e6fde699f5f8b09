// The sample projects the benchmarks run on.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fpl_reader.h"
#include "project.h"

// assets/projects/NAME of the source tree ($KORV_SOURCE, else the tree this
// file is in).
inline std::string sample_project_path(const char* name)
{
    const char* root = std::getenv("KORV_SOURCE");
    const std::filesystem::path tree =
        root ? std::filesystem::path(root) : std::filesystem::path(__FILE__).parent_path().parent_path();
    return (tree / "assets/projects" / name).string();
}

// Reads the project at path as the workbench does, ranges completed; 0, or
// -1 when it cannot be read or has no inputs or outputs.
inline int read_sample_project(const std::string& path, fuzzy_project& p)
{
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return -1;
    int lines[FPL_MAX_WARNINGS + 1], codes[FPL_MAX_WARNINGS + 1];
    const int result = upread_fpl(f, lines, codes, p);
    std::fclose(f);
    if (result < 0 || p.useinp < 1 || p.useout < 1)
        return -1;
    complete_ranges(p);
    return 0;
}
