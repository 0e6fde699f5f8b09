#include "export_fcl.h"

#include <algorithm>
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

// The trapezoid as a point list. A vertical edge inside the range gets its
// foot just outside the corner (edge_foot), so that the corner has the
// inside degree; at a range limit the outer point is left off, so that the
// degree there also holds beyond the limit.
std::string point_list(const mbf& c, float min, float max)
{
    std::string list;
    if (c[0] < c[1])
        list += point(c[0], 0) + " ";
    else if (c[1] > min)
        list += point(edge_foot(c[1], true), 0) + " ";
    list += point(c[1], 1);
    if (c[2] > c[1])
        list += " " + point(c[2], 1);
    if (c[3] > c[2])
        list += " " + point(c[3], 0);
    else if (c[3] < max)
        list += " " + point(edge_foot(c[2], false), 0);
    return list;
}

}  // namespace

int export_fcl(std::FILE* out, const fuzzy_project& p, fcl_dialect dialect)
{
    const bool strict = dialect == fcl_dialect::strict;
    // The standard has no "any": a rule that tests no input tests a term of
    // the first input that holds everywhere.
    const std::string any = strict ? name("any") : "any";
    const std::vector<export_rule> rules = export_rules(p, controller_format::fcl, any);
    const bool any_term = strict && std::any_of(rules.begin(), rules.end(), [](const export_rule& r) { return r.always; });
    std::string t = export_header("//", p, {
        "Point-list inputs, minimum as AND, weighted mean of singleton outputs (COGS).",
        "Numbers are the project's single-precision values, written exactly.",
        "A vertical edge has its foot one float step, at least 2e-6, outside its corner,",
        "so that the corner itself has the degree of the term's inside.",
        "Inputs outside their range: each term keeps the degree of its first or last",
        "point, which is its degree at the range limit (the value is clamped).",
        strict ? "DEFAULT := NC: an output keeps its last value where no rule fires (0 at first)."
               : "DEFAULT 0 | NC: 0 until a rule fires for the output, then its last value.",
    });
    if (any_term)
        t += "// " + any + " holds everywhere: the rules that test it test no input.\n";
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
        if (any_term && k == 0)
            t += "  TERM " + any + " := " + point(p.gri[0][0], 1) + " " + point(p.gri[0][1], 1) + ";\n";
        t += "END_FUZZIFY\n";
    }
    for (int o = 0; o < output_count(p); ++o) {
        t += "\nDEFUZZIFY " + name(p.ausg_name[o]) + "\n";
        for (int m = 0; m < mbf_count(p.usembo[o]); ++m)
            t += "  TERM " + name(p.ausg_mbf[o][m]) + " := " +
                 export_number(p.ausg_memb[o][m]) + ";\n";
        t += "  METHOD : COGS;\n";
        t += strict ? "  DEFAULT := NC;\n" : "  DEFAULT := 0 | NC;\n";
        t += "  RANGE := (" + export_number(p.gro[o][0]) + " .. " + export_number(p.gro[o][1]) + ");\n";
        t += "END_DEFUZZIFY\n";
    }
    t += "\nRULEBLOCK rules\n";
    t += "  AND : MIN;\n";
    t += "  ACT : MIN;\n";
    // With singletons and COGS, the normalised sum adds every rule's
    // contribution, as the weighted mean of the project does.
    if (strict)
        t += "  ACCU : NSUM;\n";
    const rule_spelling upper_case{"IF", "IS", "AND", "THEN", ", "};
    for (const export_rule& r : rules)
        t += "  RULE " + std::to_string(r.number) + " : " + rule_text(r, strict ? upper_case : lower_case_rules) + ";\n";
    t += "END_RULEBLOCK\n\nEND_FUNCTION_BLOCK\n";
    return put_text(out, t);
}
