// What the FLL and FCL exports share: numbers, names and the rule list.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "format_words.h"
#include "project.h"

// A single-precision value as the shortest decimal, without exponent, that a
// reader in double takes for exactly this value (and one in float for this
// float): 0.1f is 0.10000000149011612.
std::string export_number(float value);

// Where a point list puts the foot of a vertical edge at corner: the nearest
// float that lies, below (or above) the corner, at least kEdgeGap from it, so
// that a reader which takes values closer than 1e-6 for equal (fuzzylite
// does) gives the corner itself the degree of the term's inside.
constexpr double kEdgeGap = 2e-6;
float edge_foot(float corner, bool below);

// The engine's name: the project name, or the workbench's block name when
// the project has none.
std::string export_name(const fuzzy_project& p);

// The header comment: a first line naming the project, then lines, each
// behind the format's comment mark.
std::string export_header(const char* mark, const fuzzy_project& p,
                          std::initializer_list<const char*> lines);

// Writes the whole text; 0, or -1 on a write error.
int put_text(std::FILE* out, const std::string& text);

// A rule as name pairs: the tested inputs (a term any_term on the first
// input when it tests none) and the concluded outputs.
struct export_rule {
    int number;  // 1-based row number
    bool always;  // tests no input: its premise is any_term
    std::vector<std::pair<std::string, std::string>> premise;
    std::vector<std::pair<std::string, std::string>> conclusion;
};

// The rules in use that conclude something, in order, with the names as the
// export of format f writes them.
std::vector<export_rule> export_rules(const fuzzy_project& p, controller_format f, const std::string& any_term = "any");

// The words a rule is written with.
struct rule_spelling {
    const char *if_word, *is_word, *and_word, *then_word, *conclusion_joint;
};
inline constexpr rule_spelling lower_case_rules{"if", "is", "and", "then", " and "};

// The rule's text: "if A is x and B is y then C is z and D is w" in the
// words given.
std::string rule_text(const export_rule& r, const rule_spelling& w = lower_case_rules);
