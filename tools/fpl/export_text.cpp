#include "export_text.h"

#include <charconv>
#include <cmath>

#include "project_text.h"

std::string export_number(float value)
{
    // The float's value is a double exactly; its shortest decimal reads back
    // as that double.
    char text[128];
    auto [end, ec] = std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed);
    return ec == std::errc() ? std::string(text, end) : "0";
}

float edge_foot(float corner, bool below)
{
    const double target = below ? double(corner) - kEdgeGap : double(corner) + kEdgeGap;
    float foot = static_cast<float>(target);
    if (below ? double(foot) > target : double(foot) < target)
        foot = std::nextafter(foot, below ? -HUGE_VALF : HUGE_VALF);
    return foot;
}

std::string export_name(const fuzzy_project& p)
{
    return p.projname[0] ? p.projname : "Korvalin";
}

std::string export_header(const char* mark, const fuzzy_project& p,
                          std::initializer_list<const char*> lines)
{
    std::string text = std::string(mark) + " " + export_name(p) + ", exported from an FPL project by fpl.\n";
    for (const char* line : lines)
        text += std::string(mark) + " " + line + "\n";
    return text;
}

int put_text(std::FILE* out, const std::string& text)
{
    return std::fputs(text.c_str(), out) < 0 ? -1 : 0;
}

std::vector<export_rule> export_rules(const fuzzy_project& p, controller_format f, const std::string& any_term)
{
    std::vector<export_rule> rules;
    const int inputs = input_count(p);
    const int outputs = output_count(p);
    for (int j = 0; j < rule_count(p); ++j) {
        if (!rule_concludes(p, j))
            continue;
        export_rule r{j + 1, false, {}, {}};
        for (int k = 0; k < inputs; ++k)
            if (int t = p.usebase[j][k]; t >= 0)
                r.premise.emplace_back(exported_name(f, p.eing_name[k]), exported_name(f, input_term(p, k, t)));
        if (r.premise.empty()) {
            r.always = true;
            r.premise.emplace_back(exported_name(f, p.eing_name[0]), any_term);
        }
        for (int o = 0; o < outputs; ++o)
            if (int t = p.usebase[j][MAX_INPUTS + o]; t >= 0)
                r.conclusion.emplace_back(exported_name(f, p.ausg_name[o]), exported_name(f, output_term(p, o, t)));
        rules.push_back(std::move(r));
    }
    return rules;
}

std::string rule_text(const export_rule& r, const rule_spelling& w)
{
    const std::string is = std::string(" ") + w.is_word + " ";
    std::string text = w.if_word;
    std::string joint = " ";
    for (const auto& [var, term] : r.premise) {
        text += joint + var + is + term;
        joint = std::string(" ") + w.and_word + " ";
    }
    text += std::string(" ") + w.then_word;
    joint = " ";
    for (const auto& [var, term] : r.conclusion) {
        text += joint + var + is + term;
        joint = w.conclusion_joint;
    }
    return text;
}
