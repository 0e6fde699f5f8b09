#include "fpl_writer.h"

#include <cstring>
#include <string>

#include "disk_open.h"
#include "dos_text.h"
#include "files/write_ops.h"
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
        out.put("        MIN  % 0.*f\n", d, min);
        out.put("        MAX  % 0.*f\n", d, max);
        for (int m = 0; m < n; ++m) {
            const float s = p.ausg_memb[o][m];
            out.put("\n        MEMBER %s\n", p.ausg_mbf[o][m]);
            out.put("            POINTS % 0.*f,1.0 % 0.*f,1.0", d, s - delta, d, s + delta);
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
            out.put("            IF (%s IS ANY) THEN\n", p.eing_name[0]);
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
    const char* dot = std::strchr(p.projname, '.');
    const int name_len = dot ? static_cast<int>(dot - p.projname) : static_cast<int>(std::strlen(p.projname));
    out.put("PROJECT %.*s\n\n", name_len, p.projname);
    write_inputs(out, p);
    write_outputs(out, p);
    out.put("    FUZZY %s\n", FPL_FUZZY_NAME);
    write_rules(out, p);
    out.put("    END\n\n");
    for (int k = 0; k < input_count(p); ++k)
        out.put("    CONNECT\n        FROM %s\n        TO %s\n    END\n\n", p.eing_name[k], FPL_FUZZY_NAME);
    for (int o = 0; o < output_count(p); ++o)
        out.put("    CONNECT\n        FROM %s\n        TO %s\n    END\n\n", FPL_FUZZY_NAME, p.ausg_name[o]);
    out.put("END\n\n");
    return out.ok() ? 0 : -1;
}

int write_fpl(const char* path, const fuzzy_project& p)
{
    bool aborted = false;
    std::FILE* f = open_retrying(path, "w", aborted);
    if (aborted)
        return -1;
    // A partly written file stays; the caller's backup keeps the old version.
    bool ok = f && write_fpl(f, p) == 0;
    // On the disc before it counts as written: the caller then replaces the
    // previous version with it.
    if (ok && files::write_ops().flush(f) != 0)
        ok = false;
    if (f && files::write_ops().close(f) != 0)
        ok = false;
    if (!ok) {
        core_messages().wait(200, 200, "Fault during storage\non disc!");
        return -1;
    }
    return 0;
}
