// The rule text FLL and FCL share: "if A is x and B is y then C is z and D is w".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import_source.h"

struct rule_words {
    bool any_case = false;          // keywords in any case (FCL)
    bool and_is_minimum = true;     // the source's "and" is the minimum
    std::string conjunction;        // what it is, for a refusal
};

// The words of a rule, with "(", ")" and "," on their own.
std::vector<std::string> rule_tokens(std::string_view text);

// The rule of tokens over the inputs and outputs of src: premises joined by
// "and" (a premise "A is any" tests nothing), conclusions joined by "and" or
// ",", then "with 1" at most; "if then ..." has no premise. Refuses "or", "not", hedges, another weight and
// names that are not there, at line.
source_rule parse_rule(const source_controller& src, int line, const std::vector<std::string>& tokens,
                       const rule_words& w);
