#include "fpl_text.h"

#include <cstdio>
#include <cstdlib>

#include "fpl_reader.h"
#include "fpl_writer.h"

std::string fpl_text(const fuzzy_project& p)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    if (!out)
        return {};
    write_fpl(out, p);
    std::fclose(out);
    std::string text(buffer ? buffer : "", size);
    std::free(buffer);
    return text;
}

int read_fpl_text(std::string text, fuzzy_project& p, int& line)
{
    // fmemopen refuses an empty buffer; an empty line holds no more.
    if (text.empty())
        text.push_back('\n');
    std::FILE* in = fmemopen(text.data(), text.size(), "r");
    line = 0;
    if (!in)
        return FPL_KEYWORD;
    int lines[FPL_MAX_WARNINGS + 1] = {}, codes[FPL_MAX_WARNINGS + 1] = {};
    const int result = upread_fpl(in, lines, codes, p);
    std::fclose(in);
    line = lines[0];
    if (result >= 0)
        complete_ranges(p);
    return result;
}
