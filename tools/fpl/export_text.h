// What the FLL and FCL exports share: numbers, names and the rule list.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "format_words.h"
#include "project.h"

// A single-precision value as the shortest decimal that reads back the same float.
std::string export_number(float value);

// The engine's name: the project name, or the workbench's block name when
// the project has none.
std::string export_name(const fuzzy_project& p);

// The header comment: a first line naming the project, then lines, each
// behind the format's comment mark.
std::string export_header(const char* mark, const fuzzy_project& p,
                          std::initializer_list<const char*> lines);

// Writes the whole text; 0, or -1 on a write error.
int put_text(std::FILE* out, const std::string& text);

// A rule as name pairs: the tested inputs (one "any" term on the first
// input when it tests none) and the concluded outputs.
struct export_rule {
    int number;  // 1-based row number
    std::vector<std::pair<std::string, std::string>> premise;
    std::vector<std::pair<std::string, std::string>> conclusion;
};

// The rules in use that conclude something, in order, with the names as the
// export of format f writes them.
std::vector<export_rule> export_rules(const fuzzy_project& p, controller_format f);

// The rule's text in the common rule syntax of both formats, with keywords
// as given: "if A is x and B is y then C is z and D is w".
std::string rule_text(const export_rule& r);
