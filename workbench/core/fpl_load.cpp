#include "fpl_reader.h"

#include <cstdio>
#include <string>

#include "disk_open.h"
#include "messages.h"

namespace {
const char* const error_texts[] = {
    "Incorrect or missing control word",
    "Too many inputs or outputs",
    "More than one FUZZY module",
    "FUZZY module is missing in CONNECT",
    "Interlieve fault",
    "VAR was not defined in CONNECT",
    "Too many membership functions",
    "Fault in point table POINTS",
    "Too many rules",
    "Undefined VAR in rule",
    "Undef. membership function in rule",
    "Fault in range limits (Min,Max,Points)",
};
const char* const warning_texts[] = {
    "TYPE is not FLOAT",
    "MAP command",
    "DEFAULT command",
    "INITIALLY command",
};

void complete(float range[2], float lo, float hi)
{
    if (lo < range[0])
        range[0] = lo;
    if (hi > range[1])
        range[1] = hi;
}

// Limits no MIN or MAX set and no function reached.
void default_unset(float range[2])
{
    if (range[0] >= 1.0e9f)
        range[0] = -1.0f;
    if (range[1] <= -1.0e9f)
        range[1] = 1.0f;
}

int clamp_count(int n, int hi)
{
    return n < 0 ? 0 : n > hi ? hi : n;
}
}

const char* fpl_error_text(int code)
{
    return code <= -1 && code >= -12 ? error_texts[-code - 1] : "";
}

const char* fpl_warning_text(int code)
{
    return code >= 1 && code <= 4 ? warning_texts[code - 1] : "";
}

std::string fpl_fault_message(int line, int code)
{
    char text[128];
    std::snprintf(text, sizeof text, "FPL-FAULT in line %4d\n%s", line, fpl_error_text(code));
    return text;
}

std::string fpl_warning_box(int count, const int lines[], const int codes[])
{
    std::string text(10, '\xC4');
    text += " FPL-WARNING ";
    text.append(9, '\xC4');
    for (int i = 1; i <= count; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "\nLine %4d: %-20s", lines[i], fpl_warning_text(codes[i]));
        text += line;
    }
    return text;
}

std::string fpl_file_fault(const char* path)
{
    return std::string("The file does not exist or\nFault during loading from disc!\nFile:  < ") + path + " >";
}

void completed_input_range(const fuzzy_project& p, int k, float range[2])
{
    range[0] = p.gri[k][0];
    range[1] = p.gri[k][1];
    for (int m = 0; m < clamp_count(p.usembi[k], MAX_MBF); ++m)
        complete(range, p.eing_memb[k][m][0], p.eing_memb[k][m][3]);
    default_unset(range);
}

void completed_output_range(const fuzzy_project& p, int o, float range[2])
{
    range[0] = p.gro[o][0];
    range[1] = p.gro[o][1];
    for (int m = 0; m < clamp_count(p.usembo[o], MAX_MBF); ++m)
        complete(range, p.ausg_memb[o][m], p.ausg_memb[o][m]);
    default_unset(range);
}

void complete_ranges(fuzzy_project& p)
{
    for (int k = 0; k < clamp_count(p.useinp, MAX_INPUTS); ++k)
        completed_input_range(p, k, p.gri[k]);
    for (int o = 0; o < clamp_count(p.useout, MAX_OUTPUTS); ++o)
        completed_output_range(p, o, p.gro[o]);
}

int read_fpl(const char* path, fuzzy_project& p, fpl_read_status& status)
{
    status = {};
    const std::string fault = fpl_file_fault(path);
    bool aborted = false;
    std::FILE* f = open_retrying(path, "rb", aborted);
    if (!f) {
        status.result = fpl_read_status::not_opened;
        if (!aborted)
            core_messages().wait(200, 200, fault);
        return -1;
    }
    int lines[FPL_MAX_WARNINGS + 1] = {};
    int codes[FPL_MAX_WARNINGS + 1] = {};
    const int r = upread_fpl(f, lines, codes, p);
    status.code = r;
    if (r < 0) {
        status.result = fpl_read_status::fault;
        status.line = lines[0];
        core_messages().wait(200, 200, fpl_fault_message(lines[0], r));
        std::fclose(f);
        return -1;
    }
    if (r > 0)
        core_messages().wait(200, 200, fpl_warning_box(r, lines, codes));
    // A read error ends the text early; the project read is then incomplete.
    const bool read_failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || read_failed) {
        status.result = fpl_read_status::close_failed;
        core_messages().wait(200, 200, fault);
        return -1;
    }
    complete_ranges(p);
    return 0;
}

int read_fpl(const char* path, fuzzy_project& p)
{
    fpl_read_status status;
    return read_fpl(path, p, status);
}
