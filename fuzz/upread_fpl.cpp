// libFuzzer target: arbitrary bytes as an FPL file for the reader. A read
// that succeeds must leave the project within its tables with every range
// ordered, the inference and the listing must then run on it, and what the
// writer makes of it must read again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fpl_reader.h"
#include "fpl_writer.h"
#include "inference.h"
#include "project_print.h"

namespace {

fuzzy_project project;

void require(bool ok)
{
    if (!ok)
        std::abort();
}

void check_tables(const fuzzy_project& p)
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

// What the writer makes of a project that was read must read again.
void require_reads_back(const fuzzy_project& p)
{
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    require(out && write_fpl(out, p) == 0);
    std::fclose(out);
    std::FILE* in = fmemopen(text, size, "r");
    require(in);
    static fuzzy_project again;
    int lines[FPL_MAX_WARNINGS + 1], codes[FPL_MAX_WARNINGS + 1];
    require(upread_fpl(in, lines, codes, again) == 0);
    std::fclose(in);
    std::free(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;  // fmemopen refuses an empty buffer
    std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (!f)
        return 0;
    int lines[FPL_MAX_WARNINGS + 1], codes[FPL_MAX_WARNINGS + 1];
    const int result = upread_fpl(f, lines, codes, project);
    std::fclose(f);
    require(result >= FPL_RANGE && result <= FPL_MAX_WARNINGS);
    if (result < 0)
        return 0;
    check_tables(project);
    complete_ranges(project);
    for (int k = 0; k < project.useinp; ++k)
        require(project.gri[k][0] < project.gri[k][1]);
    for (int o = 0; o < project.useout; ++o)
        require(project.gro[o][0] < project.gro[o][1]);
    float inputs[MAX_INPUTS] = {}, outputs[MAX_OUTPUTS] = {};
    modfuzzy(inputs, outputs, project);
    if (project.useinp >= 1 && project.useout >= 1) {
        static std::FILE* sink = std::fopen("/dev/null", "w");
        if (sink)
            print_prj(sink, PRINT_LINES_MIN, project);
        require_reads_back(project);
    }
    return 0;
}
