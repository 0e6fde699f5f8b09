// libFuzzer target: arbitrary bytes as an FPL file for the reader. A read
// that succeeds must leave the project within its tables with every range
// ordered, the inference and the listing must then run on it, and what the
// writer makes of it must read again.
#include <cstdint>
#include <cstdio>

#include "fpl_reader.h"
#include "project_checks.h"

namespace {

fuzzy_project project;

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
    check_ranges(project);
    use_project(project);
    return 0;
}
