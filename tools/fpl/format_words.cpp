#include "format_words.h"

#include <algorithm>
#include <iterator>

namespace {

const std::string_view fll_words[] = {
    "if", "is", "then", "and", "or", "with",                       // rule words
    "any", "not", "extremely", "seldom", "somewhat", "very",       // hedges
};

const std::string_view fcl_words[] = {
    "ACCU", "ACT", "AND", "ASUM", "BDIF", "BSUM", "COA", "COG", "COGS", "DEFAULT",
    "DEFUZZIFY", "END_DEFUZZIFY", "END_FUNCTION_BLOCK", "END_FUZZIFY", "END_OPTIONS",
    "END_RULEBLOCK", "END_VAR", "FUNCTION_BLOCK", "FUZZIFY", "IF", "IS", "LM", "MAX",
    "METHOD", "MIN", "NC", "NOT", "NSUM", "OPTIONS", "OR", "PROD", "RANGE", "REAL", "RM",
    "RULE", "RULEBLOCK", "TERM", "THEN", "VAR", "VAR_INPUT", "VAR_OUTPUT", "WITH",
    "ANY", "EXTREMELY", "SELDOM", "SOMEWHAT", "VERY",
};

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool same_word(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

bool reserved_word(controller_format f, std::string_view name)
{
    switch (f) {
    case controller_format::fll:
        return std::find(std::begin(fll_words), std::end(fll_words), name) != std::end(fll_words);
    case controller_format::fcl:
        return std::any_of(std::begin(fcl_words), std::end(fcl_words),
                           [name](std::string_view w) { return same_word(w, name); });
    case controller_format::fis:
        break;
    }
    return false;
}

namespace {

// A reserved word with the suffix once or more: the export's form of a
// reserved word, or of a name that already has that form.
bool suffixed_word(controller_format f, std::string_view name)
{
    while (name.size() > EXPORT_SUFFIX.size() && name.substr(name.size() - EXPORT_SUFFIX.size()) == EXPORT_SUFFIX) {
        name.remove_suffix(EXPORT_SUFFIX.size());
        if (reserved_word(f, name))
            return true;
    }
    return false;
}

}  // namespace

std::string exported_name(controller_format f, std::string_view name)
{
    std::string text(name);
    if (reserved_word(f, name) || suffixed_word(f, name))
        text += EXPORT_SUFFIX;
    return text;
}

std::string imported_name(controller_format f, std::string_view name)
{
    if (suffixed_word(f, name))
        name.remove_suffix(EXPORT_SUFFIX.size());
    return std::string(name);
}
