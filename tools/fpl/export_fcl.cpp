#include "export_fcl.h"

#include <string>

#include "export_text.h"
#include "format_words.h"
#include "project_text.h"

namespace {

// A name that is an FCL keyword or hedge gets the export suffix.
std::string name(std::string_view text)
{
    return exported_name(controller_format::fcl, text);
}

std::string point(float x, int degree)
{
    return "(" + export_number(x) + ", " + std::to_string(degree) + ")";
}

// The trapezoid as a point list. A vertical edge inside the range is written
// as two points at one abscissa; at a range limit the outer point is left
// off, so that the degree there also holds beyond the limit.
std::string point_list(const mbf& c, float min, float max)
{
    std::string list;
    if (c[0] < c[1])
        list += point(c[0], 0) + " ";
    else if (c[1] > min)
        list += point(c[1], 0) + " ";
    list += point(c[1], 1);
    if (c[2] > c[1])
        list += " " + point(c[2], 1);
    if (c[3] > c[2] || c[3] < max)
        list += " " + point(c[3], 0);
    return list;
}

}  // namespace

int export_fcl(std::FILE* out, const fuzzy_project& p)
{
    std::string t = export_header("//", p, {
        "Point-list inputs, minimum as AND, weighted mean of singleton outputs (COGS).",
        "Inputs outside their range: each term keeps the degree of its first or last",
        "point, which is its degree at the range limit (the value is clamped).",
        "DEFAULT 0 | NC: 0 until a rule fires for the output, then its last value.",
    });
    t += "FUNCTION_BLOCK " + name(export_name(p)) + "\n\n";
    t += "VAR_INPUT\n";
    for (int k = 0; k < input_count(p); ++k)
        t += "  " + name(p.eing_name[k]) + " : REAL;\n";
    t += "END_VAR\n\nVAR_OUTPUT\n";
    for (int o = 0; o < output_count(p); ++o)
        t += "  " + name(p.ausg_name[o]) + " : REAL;\n";
    t += "END_VAR\n";
    for (int k = 0; k < input_count(p); ++k) {
        t += "\nFUZZIFY " + name(p.eing_name[k]) + "\n";
        for (int m = 0; m < mbf_count(p.usembi[k]); ++m)
            t += "  TERM " + name(p.eing_mbf[k][m]) + " := " +
                 point_list(p.eing_memb[k][m], p.gri[k][0], p.gri[k][1]) + ";\n";
        t += "END_FUZZIFY\n";
    }
    for (int o = 0; o < output_count(p); ++o) {
        t += "\nDEFUZZIFY " + name(p.ausg_name[o]) + "\n";
        for (int m = 0; m < mbf_count(p.usembo[o]); ++m)
            t += "  TERM " + name(p.ausg_mbf[o][m]) + " := " +
                 export_number(p.ausg_memb[o][m]) + ";\n";
        t += "  METHOD : COGS;\n";
        t += "  DEFAULT := 0 | NC;\n";
        t += "  RANGE := (" + export_number(p.gro[o][0]) + " .. " + export_number(p.gro[o][1]) + ");\n";
        t += "END_DEFUZZIFY\n";
    }
    t += "\nRULEBLOCK rules\n";
    t += "  AND : MIN;\n";
    t += "  ACT : MIN;\n";
    for (const export_rule& r : export_rules(p, controller_format::fcl))
        t += "  RULE " + std::to_string(r.number) + " : " + rule_text(r) + ";\n";
    t += "END_RULEBLOCK\n\nEND_FUNCTION_BLOCK\n";
    return put_text(out, t);
}
