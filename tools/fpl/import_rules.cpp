#include "import_rules.h"

#include <algorithm>

#include "import_text.h"

namespace {

const char* const hedges[] = {"not", "very", "somewhat", "seldom", "extremely"};

class RuleParser {
public:
    RuleParser(const source_controller& src, int line, const std::vector<std::string>& tokens, const rule_words& w)
        : src_(src), line_(line), tokens_(tokens), w_(w) {}

    source_rule run();

private:
    bool at(const char* word) const;
    bool at_end() const { return next_ >= tokens_.size(); }
    const std::string& take(const char* what);
    void expect(const char* word);
    void skip(const char* bracket);
    int variable(const std::vector<source_variable>& vars, const char* kind);
    int term(const source_variable& v, const char* kind, bool any_allowed);
    void premise_term(source_rule& r);
    bool joined_by_and();
    [[noreturn]] void refuse(const std::string& reason) const { throw import_refusal{line_, reason}; }

    const source_controller& src_;
    int line_;
    const std::vector<std::string>& tokens_;
    const rule_words& w_;
    std::size_t next_ = 0;
};

bool RuleParser::at(const char* word) const
{
    if (at_end())
        return false;
    return w_.any_case ? same_word(tokens_[next_], word) : tokens_[next_] == word;
}

const std::string& RuleParser::take(const char* what)
{
    if (at_end())
        refuse(std::string("the rule ends where ") + what + " should stand");
    return tokens_[next_++];
}

void RuleParser::expect(const char* word)
{
    const std::string& t = take(quoted(word).c_str());
    if (w_.any_case ? !same_word(t, word) : t != word)
        refuse("expected " + quoted(word) + " in the rule, not " + quoted(t));
}

void RuleParser::skip(const char* bracket)
{
    while (at(bracket))
        ++next_;
}

int RuleParser::variable(const std::vector<source_variable>& vars, const char* kind)
{
    const std::string& name = take((std::string("the name of an ") + kind).c_str());
    for (std::size_t i = 0; i < vars.size(); ++i)
        if (vars[i].name == name)
            return static_cast<int>(i);
    refuse(std::string("the rule names no ") + kind + " " + quoted(name) + " the file defines");
}

int RuleParser::term(const source_variable& v, const char* kind, bool any_allowed)
{
    for (const char* h : hedges)
        if (at(h))
            refuse(std::string(h) == "not" ? "\"not\" in the rule: the workbench's rules have no negation"
                                           : "the hedge " + quoted(h) + " in the rule: the workbench's rules have "
                                                                         "no hedges");
    if (any_allowed && (at("any") || (!v.any_term.empty() && at(v.any_term.c_str())))) {
        ++next_;
        return -1;
    }
    const std::string& name = take("a term");
    for (std::size_t i = 0; i < v.terms.size(); ++i)
        if (v.terms[i].name == name)
            return static_cast<int>(i);
    refuse(std::string("the ") + kind + " " + quoted(v.name) + " has no term " + quoted(name));
}

void RuleParser::premise_term(source_rule& r)
{
    skip("(");
    const int in = variable(src_.inputs, "input");
    expect("is");
    r.premise.emplace_back(in, term(src_.inputs[in], "input", true));
    skip(")");
}

bool RuleParser::joined_by_and()
{
    if (at("or"))
        refuse("\"or\" in the rule: the workbench joins premises with \"and\" only");
    if (!at("and"))
        return false;
    if (!w_.and_is_minimum)
        refuse("\"and\" in the rule is the conjunction " + w_.conjunction + "; the workbench's \"and\" is the minimum");
    ++next_;
    return true;
}

source_rule RuleParser::run()
{
    source_rule r{line_, {}, {}};
    expect("if");
    // A rule without a premise fires always.
    if (!at("then"))
        do
            premise_term(r);
        while (joined_by_and());
    expect("then");
    for (;;) {
        const int out = variable(src_.outputs, "output");
        expect("is");
        r.conclusion.emplace_back(out, term(src_.outputs[out], "output", false));
        if (at("and") || at(",")) {
            ++next_;
            continue;
        }
        if (at("with")) {
            ++next_;
            const std::string& weight = take("the weight");
            if (number_at(weight, line_, "the rule's weight") != 1)
                refuse("the rule's weight is " + weight + "; the workbench's rules all weigh 1");
        }
        break;
    }
    if (!at_end())
        refuse("the rule goes on after its conclusions: " + quoted(tokens_[next_]));
    return r;
}

}  // namespace

std::vector<std::string> rule_tokens(std::string_view text)
{
    std::string spaced;
    for (char c : text) {
        if (c == '(' || c == ')' || c == ',')
            spaced += std::string(" ") + c + " ";
        else
            spaced += c;
    }
    return split_words(spaced);
}

source_rule parse_rule(const source_controller& src, int line, const std::vector<std::string>& tokens,
                       const rule_words& w)
{
    return RuleParser(src, line, tokens, w).run();
}
