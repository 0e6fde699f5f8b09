// FCL (IEC 61131-7), with the forms fuzzylite also writes: RANGE in a
// FUZZIFY block, ACCU in a DEFUZZIFY block, "DEFAULT := v | NC", lower-case
// rule words and "//" comments.
#include <algorithm>
#include <optional>

#include "import_rules.h"
#include "import_shapes.h"
#include "import_source.h"
#include "import_text.h"

namespace {

struct token {
    enum kind_t { word, number, symbol, end } kind;
    std::string text;
    int line;
};

bool word_start(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

class Lexer {
public:
    explicit Lexer(const std::string& text) : s_(text) {}

    std::vector<token> run();

private:
    bool skip_comment();
    std::string number_text();
    char at(std::size_t ahead = 0) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : '\0'; }

    const std::string& s_;
    std::size_t i_ = 0;
    int line_ = 1;
};

std::vector<token> Lexer::run()
{
    std::vector<token> tokens;
    while (i_ < s_.size()) {
        const char c = at();
        if (c == '\n') {
            ++line_;
            ++i_;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
            ++i_;
        } else if (skip_comment()) {
        } else if (word_start(c)) {
            const std::size_t start = i_;
            while (word_start(at()) || digit(at()))
                ++i_;
            tokens.push_back({token::word, s_.substr(start, i_ - start), line_});
        } else if (digit(c) || ((c == '-' || c == '+' || c == '.') && digit(at(1)))) {
            tokens.push_back({token::number, number_text(), line_});
        } else if ((c == ':' && at(1) == '=') || (c == '.' && at(1) == '.')) {
            tokens.push_back({token::symbol, s_.substr(i_, 2), line_});
            i_ += 2;
        } else if (std::string_view(":;(),|").find(c) != std::string_view::npos) {
            tokens.push_back({token::symbol, std::string(1, c), line_});
            ++i_;
        } else {
            throw import_refusal{line_, "a character FCL has no use for: " + quoted(std::string(1, c))};
        }
    }
    tokens.push_back({token::end, "the end of the file", line_});
    return tokens;
}

// Comments: (* ... *), /* ... */ and // to the end of the line.
bool Lexer::skip_comment()
{
    const char c = at(), n = at(1);
    if (c == '/' && n == '/') {
        while (i_ < s_.size() && at() != '\n')
            ++i_;
        return true;
    }
    if (!((c == '(' || c == '/') && n == '*'))
        return false;
    const char close = c == '(' ? ')' : '/';
    const int first_line = line_;
    for (i_ += 2; i_ < s_.size(); ++i_) {
        if (at() == '\n')
            ++line_;
        else if (at() == '*' && at(1) == close) {
            i_ += 2;
            return true;
        }
    }
    throw import_refusal{first_line, "a comment that never ends"};
}

std::string Lexer::number_text()
{
    const std::size_t start = i_;
    if (at() == '-' || at() == '+')
        ++i_;
    while (digit(at()))
        ++i_;
    if (at() == '.' && digit(at(1)))
        for (++i_; digit(at());)
            ++i_;
    if ((at() == 'e' || at() == 'E') && (digit(at(1)) || ((at(1) == '-' || at(1) == '+') && digit(at(2)))))
        for (i_ += 2; digit(at());)
            ++i_;
    return s_.substr(start, i_ - start);
}

struct raw_term {
    std::string name;
    int line;
    std::optional<float> singleton;
    std::vector<std::pair<float, float>> points;
};

struct raw_block {
    int line = 0;
    bool seen = false;
    std::optional<std::pair<float, float>> range{};
    std::vector<raw_term> terms{};
    // An output's DEFAULT: a value, NC (its last value), or both.
    int default_line = 0;
    std::optional<float> default_value{};
    bool no_change = false;
};

// A term named "any" (with the export's suffix: the standard has no "any")
// that holds everywhere: the rules that test it test no input.
bool stands_for_any(const raw_term& t)
{
    if (t.points.empty() || !same_word(imported_name(controller_format::fcl, t.name), "any"))
        return false;
    return std::all_of(t.points.begin(), t.points.end(), [](const auto& p) { return p.second == 1; });
}

struct rule_block {
    std::string conjunction = "MIN";
    std::vector<std::pair<int, std::vector<std::string>>> rules;
};

class FclReader {
public:
    FclReader(const std::string& text, import_log& log) : tokens_(Lexer(text).run()), log_(log) {}

    source_controller run();

private:
    const token& peek(std::size_t ahead = 0) const
    {
        return tokens_[std::min(next_ + ahead, tokens_.size() - 1)];
    }
    bool at(const char* text, std::size_t ahead = 0) const;
    const token& take();
    const token& expect(const char* text);
    std::string name(const char* what);
    float number(const std::string& what);
    [[noreturn]] void refuse(const token& t, const std::string& reason) const { throw import_refusal{t.line, reason}; }

    void declarations(bool output);
    void fuzzify(bool output);
    raw_term term();
    std::pair<float, float> range();
    void defuzzify_item(source_variable& v, raw_block& b);
    void note_idle(const source_variable& v, const raw_block& b);
    void accumulation(const token& where);
    void ruleblock();
    std::vector<std::string> rule_text(const token& rule);
    void finish(source_variable& v, const raw_block& b, bool output);
    source_variable& declared(std::vector<source_variable>& vars, const token& t, const char* kind);

    std::vector<token> tokens_;
    std::size_t next_ = 0;
    import_log& log_;
    source_controller src_;
    std::vector<raw_block> in_blocks_, out_blocks_;
    std::vector<rule_block> rule_blocks_;
};

bool FclReader::at(const char* text, std::size_t ahead) const
{
    const token& t = peek(ahead);
    return t.kind != token::end && (t.kind == token::word ? same_word(t.text, text) : t.text == text);
}

const token& FclReader::take()
{
    const token& t = peek();
    if (next_ < tokens_.size() - 1)
        ++next_;
    return t;
}

const token& FclReader::expect(const char* text)
{
    if (!at(text))
        refuse(peek(), "expected " + quoted(text) + ", not " + quoted(peek().text));
    return take();
}

std::string FclReader::name(const char* what)
{
    if (peek().kind != token::word)
        refuse(peek(), std::string("expected ") + what + ", not " + quoted(peek().text));
    return take().text;
}

float FclReader::number(const std::string& what)
{
    const token& t = take();
    return number_at(t.kind == token::number ? t.text : "", t.line, what);
}

source_controller FclReader::run()
{
    src_.format = controller_format::fcl;
    src_.line = peek().line;
    expect("FUNCTION_BLOCK");
    if (peek().kind == token::word && !at("VAR_INPUT") && !at("VAR_OUTPUT") && !at("FUZZIFY") &&
        !at("DEFUZZIFY") && !at("RULEBLOCK") && !at("END_FUNCTION_BLOCK"))
        src_.name = take().text;
    while (!at("END_FUNCTION_BLOCK")) {
        const token& t = take();
        if (t.kind != token::word)
            refuse(t, "expected a block of the function block, not " + quoted(t.text));
        if (same_word(t.text, "VAR_INPUT"))
            declarations(false);
        else if (same_word(t.text, "VAR_OUTPUT"))
            declarations(true);
        else if (same_word(t.text, "FUZZIFY"))
            fuzzify(false);
        else if (same_word(t.text, "DEFUZZIFY"))
            fuzzify(true);
        else if (same_word(t.text, "RULEBLOCK"))
            ruleblock();
        else
            refuse(t, "unknown block " + quoted(t.text));
    }
    take();
    if (peek().kind != token::end)
        refuse(peek(), "text after END_FUNCTION_BLOCK");
    for (std::size_t k = 0; k < src_.inputs.size(); ++k)
        finish(src_.inputs[k], in_blocks_[k], false);
    for (std::size_t o = 0; o < src_.outputs.size(); ++o)
        finish(src_.outputs[o], out_blocks_[o], true);
    for (const rule_block& b : rule_blocks_) {
        const rule_words words{true, same_word(b.conjunction, "MIN"), b.conjunction};
        for (const auto& [line, text] : b.rules)
            src_.rules.push_back(parse_rule(src_, line, text, words));
    }
    return src_;
}

void FclReader::declarations(bool output)
{
    while (!at("END_VAR")) {
        const int line = peek().line;
        source_variable v{name("a variable's name"), line};
        expect(":");
        const token& type = take();
        if (!same_word(type.text, "REAL"))
            log_.push_back({type.line, "the variable " + quoted(v.name) + " of type " + type.text +
                                           " is held as REAL"});
        expect(";");
        (output ? src_.outputs : src_.inputs).push_back(v);
        (output ? out_blocks_ : in_blocks_).push_back(raw_block{line});
    }
    take();
}

source_variable& FclReader::declared(std::vector<source_variable>& vars, const token& t, const char* kind)
{
    for (source_variable& v : vars)
        if (v.name == t.text)
            return v;
    refuse(t, "no " + std::string(kind) + " " + quoted(t.text) + " is declared in VAR_" +
                  (std::string(kind) == "input" ? "INPUT" : "OUTPUT"));
}

void FclReader::fuzzify(bool output)
{
    const token& t = peek();
    name(output ? "an output's name" : "an input's name");
    std::vector<source_variable>& vars = output ? src_.outputs : src_.inputs;
    source_variable& v = declared(vars, t, output ? "output" : "input");
    raw_block& b = (output ? out_blocks_ : in_blocks_)[&v - vars.data()];
    if (b.seen)
        refuse(t, "a second block for " + quoted(v.name));
    b.seen = true;
    b.line = t.line;
    const char* end = output ? "END_DEFUZZIFY" : "END_FUZZIFY";
    while (!at(end)) {
        if (at("TERM")) {
            take();
            b.terms.push_back(term());
        } else if (at("RANGE")) {
            take();
            b.range = range();
        } else if (output) {
            defuzzify_item(v, b);
        } else {
            refuse(peek(), "expected TERM, RANGE or END_FUZZIFY, not " + quoted(peek().text));
        }
    }
    take();
}

raw_term FclReader::term()
{
    const token& t = peek();
    raw_term r{name("a term's name"), t.line, std::nullopt, {}};
    expect(":=");
    const std::string what = "the term " + quoted(r.name);
    if (peek().kind == token::number) {
        r.singleton = number(what);
    } else if (at("(")) {
        while (at("(")) {
            take();
            const float x = number(what + "'s point");
            expect(",");
            const float degree = number(what + "'s degree");
            expect(")");
            r.points.emplace_back(x, degree);
        }
    } else {
        refuse(peek(), what + " is " + quoted(peek().text) + "; the workbench reads point lists and singletons");
    }
    expect(";");
    return r;
}

std::pair<float, float> FclReader::range()
{
    expect(":=");
    expect("(");
    const float lo = number("the RANGE's minimum");
    expect("..");
    const float hi = number("the RANGE's maximum");
    expect(")");
    expect(";");
    return {lo, hi};
}

void FclReader::defuzzify_item(source_variable& v, raw_block& b)
{
    const token& t = take();
    if (same_word(t.text, "METHOD")) {
        expect(":");
        v.method = name("a defuzzification method");
        v.method_line = t.line;
        v.weighted = same_word(v.method, "COGS");
        expect(";");
    } else if (same_word(t.text, "ACCU")) {
        accumulation(t);
    } else if (same_word(t.text, "DEFAULT")) {
        expect(":=");
        b.default_line = t.line;
        if (!at("NC")) {
            b.default_value = number("DEFAULT");
            if (at("|"))
                take();
        }
        if (at("NC")) {
            take();
            b.no_change = true;
        }
        expect(";");
    } else {
        refuse(t, "expected TERM, METHOD, DEFAULT, RANGE, ACCU or END_DEFUZZIFY, not " + quoted(t.text));
    }
}

// The workbench adds every rule's contribution to its output, which for
// singletons is what the normalised sum gives.
void FclReader::accumulation(const token& where)
{
    expect(":");
    const std::string method = name("an accumulation method");
    expect(";");
    if (!same_word(method, "NSUM"))
        log_.push_back({where.line, "ACCU " + method + ": every rule's contribution is added, as ACCU NSUM does"});
}

void FclReader::ruleblock()
{
    if (peek().kind == token::word && !at("AND") && !at("OR") && !at("ACT") && !at("ACCU") && !at("RULE"))
        take();
    rule_block b;
    while (!at("END_RULEBLOCK")) {
        const token& t = take();
        if (same_word(t.text, "AND")) {
            expect(":");
            b.conjunction = name("a conjunction");
            expect(";");
        } else if (same_word(t.text, "OR") || same_word(t.text, "ACT")) {
            // Without "or", the disjunction plays no part; singletons take no activation.
            expect(":");
            name("an operator");
            expect(";");
        } else if (same_word(t.text, "ACCU")) {
            accumulation(t);
        } else if (same_word(t.text, "RULE")) {
            const token& label = take();
            if (label.kind == token::end || label.kind == token::symbol)
                refuse(label, "expected the rule's number, not " + quoted(label.text));
            expect(":");
            b.rules.emplace_back(t.line, rule_text(t));
        } else {
            refuse(t, "expected AND, OR, ACT, ACCU, RULE or END_RULEBLOCK, not " + quoted(t.text));
        }
    }
    take();
    rule_blocks_.push_back(b);
}

// The rule's words up to its ';'. Conclusions that go on after a ';'
// ("THEN a IS x; b IS y;") are joined to it with a ",".
std::vector<std::string> FclReader::rule_text(const token& rule)
{
    std::vector<std::string> words;
    for (;;) {
        while (!at(";")) {
            if (peek().kind == token::end)
                refuse(rule, "the rule has no \";\" at its end");
            words.push_back(take().text);
        }
        take();
        if (!(peek().kind == token::word && peek(1).kind == token::word && same_word(peek(1).text, "IS")))
            return words;
        words.emplace_back(",");
    }
}

void FclReader::finish(source_variable& v, const raw_block& b, bool output)
{
    const char* kind = output ? "output" : "input";
    if (b.range) {
        v.range[0] = b.range->first;
        v.range[1] = b.range->second;
    } else {
        // The range the terms span: a point list keeps its end degrees beyond
        // its points, so nothing outside them differs.
        bool any = false;
        for (const raw_term& t : b.terms) {
            if (!output && stands_for_any(t))
                continue;
            std::vector<float> xs;
            if (t.singleton)
                xs.push_back(*t.singleton);
            for (const auto& p : t.points)
                xs.push_back(p.first);
            for (float x : xs) {
                v.range[0] = any ? std::min(v.range[0], x) : x;
                v.range[1] = any ? std::max(v.range[1], x) : x;
                any = true;
            }
        }
        if (!any)
            throw import_refusal{b.seen ? b.line : v.line, std::string("the ") + kind + " " + quoted(v.name) +
                                                               " has neither terms nor a RANGE"};
    }
    for (const raw_term& r : b.terms) {
        if (!output && stands_for_any(r)) {
            v.any_term = r.name;
            continue;
        }
        source_term t{r.name, r.line, r.singleton ? "singleton" : "point list"};
        const std::string title = "term " + quoted(t.name) + " of the " + kind + " " + quoted(v.name);
        if (r.singleton && !output)
            throw import_refusal{r.line, title + " is a singleton; the workbench's inputs are trapezoids"};
        if (r.singleton) {
            t.singleton = true;
            t.value = *r.singleton;
        } else {
            set_points(t, title, r.points, v.range);
        }
        v.terms.push_back(t);
    }
    if (output) {
        if (!v.method_line)
            v.method_line = b.line;
        note_idle(v, b);
    }
}

// The project's output keeps its last value where no rule fires, 0 at first.
void FclReader::note_idle(const source_variable& v, const raw_block& b)
{
    const std::string title = "output " + quoted(v.name);
    const int line = b.default_line ? b.default_line : b.line;
    if (!b.no_change)
        log_.push_back({line, title + ": where no rule fires it keeps its last value (0 at first); the source " +
                                  (b.default_value ? "gives its DEFAULT " + value_text(*b.default_value)
                                                   : std::string("names no DEFAULT")) +
                                  " there"});
    else if (b.default_value && *b.default_value != 0)
        log_.push_back({line, title + ": it is 0 until a rule first fires; the source gives its DEFAULT " +
                                  value_text(*b.default_value) + " until then"});
}

}  // namespace

source_controller read_fcl(const std::string& text, import_log& log)
{
    return FclReader(text, log).run();
}
