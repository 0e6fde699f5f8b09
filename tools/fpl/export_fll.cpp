#include "export_fll.h"

#include <string>

#include "export_text.h"
#include "format_words.h"
#include "project_text.h"

namespace {

// A name that is an FLL rule word or hedge gets the export suffix.
std::string name(std::string_view text)
{
    return exported_name(controller_format::fll, text);
}

}  // namespace

int export_fll(std::FILE* out, const fuzzy_project& p)
{
    std::string t = export_header("#", p, {
        "Trapezoid inputs, minimum as AND, weighted mean of constant outputs.",
        "Inputs outside their range are clamped to the nearest limit (lock-range: true).",
        "An output for which no rule fires keeps its previous value (0 at first).",
    });
    t += "Engine: " + export_name(p) + "\n";
    for (int k = 0; k < input_count(p); ++k) {
        t += "InputVariable: " + name(p.eing_name[k]) + "\n";
        t += "  enabled: true\n";
        t += "  range: " + export_number(p.gri[k][0]) + " " + export_number(p.gri[k][1]) + "\n";
        t += "  lock-range: true\n";
        for (int m = 0; m < mbf_count(p.usembi[k]); ++m) {
            const mbf& c = p.eing_memb[k][m];
            t += "  term: " + name(p.eing_mbf[k][m]) + " Trapezoid";
            for (float corner : c)
                t += " " + export_number(corner);
            t += "\n";
        }
    }
    for (int o = 0; o < output_count(p); ++o) {
        t += "OutputVariable: " + name(p.ausg_name[o]) + "\n";
        t += "  enabled: true\n";
        t += "  range: " + export_number(p.gro[o][0]) + " " + export_number(p.gro[o][1]) + "\n";
        t += "  lock-range: false\n";
        t += "  aggregation: none\n";
        t += "  defuzzifier: WeightedAverage TakagiSugeno\n";
        t += "  default: 0\n";
        t += "  lock-previous: true\n";
        for (int m = 0; m < mbf_count(p.usembo[o]); ++m)
            t += "  term: " + name(p.ausg_mbf[o][m]) + " Constant " +
                 export_number(p.ausg_memb[o][m]) + "\n";
    }
    t += "RuleBlock: rules\n";
    t += "  enabled: true\n";
    t += "  conjunction: Minimum\n";
    t += "  disjunction: none\n";
    t += "  implication: none\n";
    t += "  activation: General\n";
    for (const export_rule& r : export_rules(p, controller_format::fll))
        t += "  rule: " + rule_text(r) + "\n";
    return put_text(out, t);
}
