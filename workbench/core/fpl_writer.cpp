#include "fpl_writer.h"

#include <cstring>
#include <string>

#include "disk_open.h"
#include "dos_text.h"
#include "fpl_lexer.h"
#include "fpl_reader.h"
#include "messages.h"
#include "project_text.h"

int16_t fpl_scale(float min, float max)
{
    const float w = max - min;
    float e = 0.00099999f;
    int c = 6;
    // Past c = -1 the result stays 0; stopping there also ends the loop for
    // a width that compares with nothing (NaN).
    do {
        e = e * 10.0f;
        --c;
    } while (!(w <= e) && c > -1);
    const int d = c + 1;
    return static_cast<int16_t>(d < 0 ? 0 : d);
}

namespace {

// The block's name when a variable already has the usual one: longer than a
// variable name can be, so it never meets one.
const char* const FUZZY_NAME_TAKEN = "Korvalin_block";

bool is_name_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The project name as the reader takes it: cut before its first '.', every
// other character that cannot stand in a name made '_', and a '_' before a
// leading digit. The name often comes from a file name such as TANK-2.FPL.
std::string project_name(const char* projname)
{
    std::string name(projname, std::strcspn(projname, "."));
    for (char& c : name)
        if (!is_name_char(c))
            c = '_';
    if (!name.empty() && name[0] >= '0' && name[0] <= '9')
        name.insert(0, 1, '_');
    return name;
}

const char* fuzzy_name(const fuzzy_project& p)
{
    for (int k = 0; k < input_count(p); ++k)
        if (std::strcmp(p.eing_name[k], FPL_FUZZY_NAME) == 0)
            return FUZZY_NAME_TAKEN;
    for (int o = 0; o < output_count(p); ++o)
        if (std::strcmp(p.ausg_name[o], FPL_FUZZY_NAME) == 0)
            return FUZZY_NAME_TAKEN;
    return FPL_FUZZY_NAME;
}

// The input a rule without premise names with ANY: the first one that has
// no function of that name, which the reader would take instead.
int any_input(const fuzzy_project& p)
{
    for (int k = 0; k < input_count(p); ++k) {
        bool taken = false;
        for (int m = 0; m < mbf_count(p.usembi[k]); ++m)
            taken |= same_nocase(p.eing_mbf[k][m], "ANY");
        if (!taken)
            return k;
    }
    return 0;
}

void write_inputs(DosText& out, const fuzzy_project& p)
{
    for (int k = 0; k < input_count(p); ++k) {
        const int d = fpl_scale(p.gri[k][0], p.gri[k][1]);
        out.put("    VAR %s\n", p.eing_name[k]);
        out.put("        TYPE float\n");
        out.put("        MIN  % 0.*f\n", d, p.gri[k][0]);
        out.put("        MAX  % 0.*f\n", d, p.gri[k][1]);
        for (int m = 0; m < mbf_count(p.usembi[k]); ++m) {
            const mbf& c = p.eing_memb[k][m];
            out.put("\n        MEMBER %s\n", p.eing_mbf[k][m]);
            out.put("            POINTS");
            if (c[0] != c[1])
                out.put(" % 0.*f,%s", d, c[0], "0.0");
            out.put(" % 0.*f,%s", d, c[1], "1.0");
            out.put(" % 0.*f,%s", d, c[2], "1.0");
            if (c[2] != c[3])
                out.put(" % 0.*f,%s", d, c[3], "0.0");
            out.put("\n        END\n");
        }
        out.put("    END\n\n");
    }
}

// A number as the reader gets it back from the text the writer makes of it.
float as_read(float v, int d)
{
    char text[64];
    std::snprintf(text, sizeof text, "% 0.*f", d, v);
    float value = 0.0f;
    nummer_copy(value, text);
    return value;
}

// True when the reader takes output o written with its singletons as
// rectangles of half-width delta inside the limits min .. max: every number
// passes its check and the widening can be undone. Ranges beyond
// -99999 .. 999999 (read from files) can fail the undoing.
bool rectangles_read_back(const fuzzy_project& p, int o, int d, float delta, float min, float max)
{
    float lo = as_read(min, d);
    float hi = as_read(max, d);
    if (!fpl_value_ok(lo) || !fpl_value_ok(hi))
        return false;
    int flags = 0;
    double diff = 0.0;
    for (int m = 0; m < mbf_count(p.usembo[o]); ++m) {
        const float a = as_read(p.ausg_memb[o][m] - delta, d);
        const float b = as_read(p.ausg_memb[o][m] + delta, d);
        if (!fpl_value_ok(a) || !fpl_value_ok(b))
            return false;
        diff = (static_cast<double>(b) - a) / 2.0;
        if (lo >= a)
            flags |= 1;
        if (hi <= b)
            flags |= 2;
    }
    return flags == 0 || fpl_output_correction(lo, hi, diff, flags) == 0;
}

void write_outputs(DosText& out, const fuzzy_project& p)
{
    for (int o = 0; o < output_count(p); ++o) {
        const int d = fpl_scale(p.gro[o][0], p.gro[o][1]);
        const float delta = static_cast<float>((static_cast<double>(p.gro[o][1]) - p.gro[o][0]) * 0.005);
        const int n = mbf_count(p.usembo[o]);
        out.put("    VAR %s\n", p.ausg_name[o]);
        out.put("        TYPE float\n");
        // A singleton on a range limit is written as a rectangle reaching past it.
        float min = p.gro[o][0];
        float max = p.gro[o][1];
        for (int m = 0; m < n; ++m) {
            const float s = p.ausg_memb[o][m];
            if (s - delta < p.gro[o][0])
                min = s - delta;
            if (s + delta > p.gro[o][1])
                max = s + delta;
        }
        // Where the reader would refuse that, the singletons are written as
        // single positions and the limits as they are.
        const bool rectangles = rectangles_read_back(p, o, d, delta, min, max);
        if (!rectangles) {
            min = p.gro[o][0];
            max = p.gro[o][1];
        }
        out.put("        MIN  % 0.*f\n", d, min);
        out.put("        MAX  % 0.*f\n", d, max);
        for (int m = 0; m < n; ++m) {
            const float s = p.ausg_memb[o][m];
            out.put("\n        MEMBER %s\n", p.ausg_mbf[o][m]);
            if (rectangles)
                out.put("            POINTS % 0.*f,1.0 % 0.*f,1.0", d, s - delta, d, s + delta);
            else
                out.put("            POINTS % 0.*f", d, s);
            out.put("\n        END\n");
        }
        out.put("    END\n\n");
    }
}

void write_rules(DosText& out, const fuzzy_project& p)
{
    for (int j = 0; j < rule_count(p); ++j) {
        const signed char* row = p.usebase[j];
        if (!rule_concludes(p, j))
            continue;
        out.put("        RULE Rule_%02d\n", j + 1);
        const std::string premise = premise_lines(p, j, "            IF ", 15);
        if (premise.empty())
            out.put("            IF (%s IS ANY) THEN\n", p.eing_name[any_input(p)]);
        else
            out.put("%s THEN\n", premise.c_str());
        for (int o = 0; o < output_count(p); ++o)
            if (row[MAX_INPUTS + o] >= 0)
                out.put("                %s = %s\n", p.ausg_name[o], output_term(p, o, row[MAX_INPUTS + o]));
        out.put("        END\n\n");
    }
}

}

int write_fpl(std::FILE* file, const fuzzy_project& p)
{
    DosText out(file);
    const char* block = fuzzy_name(p);
    out.put("PROJECT %s\n\n", project_name(p.projname).c_str());
    write_inputs(out, p);
    write_outputs(out, p);
    out.put("    FUZZY %s\n", block);
    write_rules(out, p);
    out.put("    END\n\n");
    for (int k = 0; k < input_count(p); ++k)
        out.put("    CONNECT\n        FROM %s\n        TO %s\n    END\n\n", p.eing_name[k], block);
    for (int o = 0; o < output_count(p); ++o)
        out.put("    CONNECT\n        FROM %s\n        TO %s\n    END\n\n", block, p.ausg_name[o]);
    out.put("END\n\n");
    return out.ok() ? 0 : -1;
}

int write_fpl(const char* path, const fuzzy_project& p, const char* backup)
{
    files::SafeWrite out;
    bool aborted = false;
    if (!open_retrying(out, path, aborted)) {
        if (!aborted)
            core_messages().wait(200, 200, "Fault during storage\non disc!");
        return -1;
    }
    if (backup)
        out.keep_backup(backup);
    // The file keeps its previous text until the new one is complete.
    if (write_fpl(out.stream(), p) != 0 || out.commit() != 0) {
        out.abandon();
        core_messages().wait(200, 200, "Fault during storage\non disc!");
        return -1;
    }
    return 0;
}
