// FLL: "key: value" lines in sections Engine, InputVariable, OutputVariable
// and RuleBlock; '#' begins a comment.
#include <algorithm>

#include "import_rules.h"
#include "import_shapes.h"
#include "import_source.h"
#include "import_text.h"

namespace {

struct raw_term {
    int line;
    std::vector<std::string> words;  // name, class, parameters
};

struct rule_block {
    std::string name;
    int line = 0;
    bool enabled = true;
    std::string conjunction = "none";
    std::string activation = "none";
    int activation_line = 0;
    std::vector<std::pair<int, std::string>> rules{};  // line, text
};

enum class section { none, engine, input, output, rules };

class FllReader {
public:
    FllReader(const std::string& text, import_log& log) : lines_(split_lines(text)), log_(log) {}

    source_controller run();

private:
    void handle(int line, const std::string& key, const std::string& value);
    void begin(int line, section s, const std::string& name);
    void finish_variable();
    void variable_key(int line, const std::string& key, const std::string& value);
    void output_key(int line, const std::string& key, const std::string& value);
    void block_key(int line, const std::string& key, const std::string& value);
    void add_term(source_variable& v, const char* kind, const raw_term& raw);
    void note_idle(const source_variable& v);
    void read_rules(const rule_block& b);
    [[noreturn]] void refuse(int line, const std::string& reason) { throw import_refusal{line, reason}; }

    std::vector<std::string> lines_;
    import_log& log_;
    source_controller src_;
    section section_ = section::none;
    // The variable being read.
    source_variable var_;
    bool has_range_ = false;
    std::vector<raw_term> terms_;
    std::string default_ = "nan";
    bool lock_previous_ = false;
    int idle_line_ = 0;
    std::vector<rule_block> blocks_;
};

bool boolean(int line, const std::string& key, const std::string& value)
{
    if (value == "true")
        return true;
    if (value != "false")
        throw import_refusal{line, key + " is true or false, not " + quoted(value)};
    return false;
}

source_controller FllReader::run()
{
    src_.format = controller_format::fll;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        std::string_view text = lines_[i];
        text = trimmed(text.substr(0, text.find('#')));
        if (text.empty())
            continue;
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos)
            refuse(line, "expected \"key: value\", not " + quoted(text));
        handle(line, std::string(trimmed(text.substr(0, colon))), std::string(trimmed(text.substr(colon + 1))));
    }
    finish_variable();
    for (const rule_block& b : blocks_)
        read_rules(b);
    return src_;
}

void FllReader::handle(int line, const std::string& key, const std::string& value)
{
    if (key == "Engine")
        return begin(line, section::engine, value);
    if (key == "InputVariable")
        return begin(line, section::input, value);
    if (key == "OutputVariable")
        return begin(line, section::output, value);
    if (key == "RuleBlock")
        return begin(line, section::rules, value);
    if (key == "description")
        return;
    switch (section_) {
    case section::input:
    case section::output:
        return variable_key(line, key, value);
    case section::rules:
        return block_key(line, key, value);
    case section::none:
    case section::engine:
        break;
    }
    refuse(line, "unknown key " + quoted(key) + (section_ == section::none ? " before the Engine" : " of the Engine"));
}

void FllReader::begin(int line, section s, const std::string& name)
{
    finish_variable();
    section_ = s;
    if (s == section::engine) {
        src_.name = name;
        src_.line = line;
    } else if (s == section::rules) {
        blocks_.push_back({name, line});
    } else {
        var_ = source_variable{name, line};
        has_range_ = false;
        terms_.clear();
        default_ = "nan";
        lock_previous_ = false;
        idle_line_ = line;
    }
}

void FllReader::variable_key(int line, const std::string& key, const std::string& value)
{
    const char* kind = section_ == section::input ? "input" : "output";
    if (key == "enabled") {
        if (!boolean(line, key, value))
            refuse(line, std::string("the ") + kind + " " + quoted(var_.name) + " is disabled; the workbench " +
                             "has no disabled variables");
    } else if (key == "range") {
        const std::vector<std::string> w = split_words(value);
        if (w.size() != 2)
            refuse(line, "a range is two numbers, not " + quoted(value));
        var_.range[0] = number_at(w[0], line, "the range's minimum");
        var_.range[1] = number_at(w[1], line, "the range's maximum");
        has_range_ = true;
    } else if (key == "lock-range") {
        var_.clamped = boolean(line, key, value);
    } else if (key == "term") {
        terms_.push_back({line, split_words(value)});
    } else if (section_ == section::output) {
        output_key(line, key, value);
    } else {
        refuse(line, "unknown key " + quoted(key) + " of an input");
    }
}

void FllReader::output_key(int line, const std::string& key, const std::string& value)
{
    if (key == "aggregation") {
        // The weighted mean takes every activated term on its own, whatever
        // the aggregation.
    } else if (key == "defuzzifier") {
        const std::vector<std::string> w = split_words(value);
        var_.weighted = !w.empty() && w[0] == "WeightedAverage" &&
                        (w.size() == 1 || (w.size() == 2 && (w[1] == "Automatic" || w[1] == "TakagiSugeno")));
        var_.method = value;
        var_.method_line = line;
    } else if (key == "default") {
        default_ = value;
        idle_line_ = line;
    } else if (key == "lock-previous") {
        lock_previous_ = boolean(line, key, value);
        idle_line_ = line;
    } else {
        refuse(line, "unknown key " + quoted(key) + " of an output");
    }
}

void FllReader::block_key(int line, const std::string& key, const std::string& value)
{
    rule_block& b = blocks_.back();
    if (key == "enabled")
        b.enabled = boolean(line, key, value);
    else if (key == "conjunction")
        b.conjunction = value;
    else if (key == "activation") {
        b.activation = value;
        b.activation_line = line;
    } else if (key == "rule")
        b.rules.emplace_back(line, value);
    else if (key != "disjunction" && key != "implication")
        // Without or, the disjunction plays no part; singletons take no implication.
        refuse(line, "unknown key " + quoted(key) + " of a rule block");
}

void FllReader::finish_variable()
{
    if (section_ != section::input && section_ != section::output)
        return;
    const bool input = section_ == section::input;
    const char* kind = input ? "input" : "output";
    if (!has_range_)
        refuse(var_.line, std::string("the ") + kind + " " + quoted(var_.name) + " has no range");
    for (const raw_term& raw : terms_)
        add_term(var_, kind, raw);
    if (input) {
        src_.inputs.push_back(var_);
    } else {
        note_idle(var_);
        src_.outputs.push_back(var_);
    }
    section_ = section::none;
}

void FllReader::add_term(source_variable& v, const char* kind, const raw_term& raw)
{
    if (raw.words.size() < 2)
        refuse(raw.line, "a term is a name, a class and its parameters");
    source_term t{raw.words[0], raw.line, raw.words[1]};
    const std::string title = "term " + quoted(t.name) + " of the " + kind + " " + quoted(v.name);
    static const std::pair<const char*, std::size_t> classes[] = {
        {"Trapezoid", 4}, {"Triangle", 3}, {"Rectangle", 2}, {"Ramp", 2}, {"Constant", 1}};
    const auto* found = std::find_if(std::begin(classes), std::end(classes),
                                     [&t](const auto& c) { return t.shape == c.first; });
    const bool constant = found != std::end(classes) && t.shape == "Constant";
    if (found == std::end(classes) || (constant && section_ == section::input))
        refuse(raw.line, title + " is a " + t.shape + "; the workbench's inputs are Trapezoid, Triangle, " +
                             "Rectangle or Ramp" + (section_ == section::output ? ", its outputs Constant" : ""));
    std::vector<float> n;
    for (std::size_t i = 2; i < raw.words.size(); ++i)
        n.push_back(number_at(raw.words[i], raw.line, title));
    const std::size_t count = found->second;
    // A height may follow the parameters, except for a Constant.
    if (n.size() != count && (constant || n.size() != count + 1))
        refuse(raw.line, title + ": a " + t.shape + " takes " + std::to_string(count) +
                             (count == 1 ? " value" : " values") + (constant ? "" : " and a height"));
    if (n.size() == count + 1 && n[count] != 1)
        refuse(raw.line, title + ": its height is " + value_text(n[count]) +
                             "; the workbench's terms reach the degree 1");
    if (constant) {
        t.singleton = true;
        t.value = n[0];
    } else if (t.shape == "Trapezoid") {
        set_trapezoid(t, title, n[0], n[1], n[2], n[3]);
    } else if (t.shape == "Triangle") {
        set_trapezoid(t, title, n[0], n[1], n[1], n[2]);
    } else if (t.shape == "Rectangle") {
        set_trapezoid(t, title, n[0], n[0], n[1], n[1]);
    } else {
        set_ramp(t, title, n[0], n[1], v.range);
    }
    v.terms.push_back(t);
}

void FllReader::note_idle(const source_variable& v)
{
    const std::string title = "output " + quoted(v.name);
    if (!lock_previous_)
        log_.push_back({idle_line_, title + ": where no rule fires it keeps its last value (0 at first); the "
                                            "source gives its default " + default_ + " there"});
    else if (float value = 1; !is_number(default_, value) || value != 0)
        log_.push_back({idle_line_, title + ": it is 0 until a rule first fires; the source gives its default " +
                                            default_ + " until then"});
}

void FllReader::read_rules(const rule_block& b)
{
    if (!b.enabled) {
        log_.push_back({b.line, "the rule block " + quoted(b.name) + " is disabled: its " +
                                    std::to_string(b.rules.size()) + " rules are left out"});
        return;
    }
    if (b.activation != "none" && b.activation != "General")
        refuse(b.activation_line, "activation " + b.activation + ": the workbench fires every rule (General)");
    const rule_words words{false, b.conjunction == "Minimum", b.conjunction};
    for (const auto& [line, text] : b.rules)
        src_.rules.push_back(parse_rule(src_, line, rule_tokens(text), words));
}

}  // namespace

source_controller read_fll(const std::string& text, import_log& log)
{
    return FllReader(text, log).run();
}
