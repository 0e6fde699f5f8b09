// FIS: sections [System], [Input1].., [Output1].., [Rules] of "Key=value"
// lines; names and kinds in single quotes, numbers in brackets; a rule is
// "i1 i2 .., o1 .. (weight) : connection" with term numbers from 1 (0: none).
#include <algorithm>
#include <cmath>
#include <map>

#include "import_shapes.h"
#include "import_source.h"
#include "import_text.h"

namespace {

struct entry {
    std::string value;
    int line = 0;
};

struct section {
    std::string name;
    int line = 0;
    std::map<std::string, entry> keys;
    std::vector<entry> lines;   // [Rules]: one rule each
};

class FisReader {
public:
    FisReader(const std::string& text, import_log& log) : text_(text), log_(log) {}

    source_controller run();

private:
    void split_sections();
    const section& find(const std::string& name, int line) const;
    const entry& key(const section& s, const std::string& k) const;
    std::string quoted_value(const entry& e, const std::string& what) const;
    int count(const section& s, const std::string& k) const;
    std::vector<float> numbers(const entry& e, std::string_view list, const std::string& what) const;
    source_variable variable(const section& s, bool output);
    void add_term(source_variable& v, const section& s, int m, bool output);
    source_rule rule(const entry& e);
    [[noreturn]] void refuse(int line, const std::string& reason) const { throw import_refusal{line, reason}; }

    const std::string& text_;
    import_log& log_;
    std::vector<section> sections_;
    source_controller src_;
    bool sugeno_ = false;
    bool and_is_min_ = false;
    std::string and_method_;
};

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

void FisReader::split_sections()
{
    const std::vector<std::string> lines = split_lines(text_);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        const std::string_view t = trimmed(lines[i]);
        if (t.empty())
            continue;
        if (t.front() == '[' && t.back() == ']') {
            const std::string name(t.substr(1, t.size() - 2));
            if (std::any_of(sections_.begin(), sections_.end(), [&name](const section& s) { return s.name == name; }))
                refuse(line, "a second section [" + name + "]");
            sections_.push_back({name, line, {}, {}});
            continue;
        }
        if (sections_.empty())
            refuse(line, "text before the first [section]");
        section& s = sections_.back();
        if (s.name == "Rules") {
            s.lines.push_back({std::string(t), line});
            continue;
        }
        const std::size_t eq = t.find('=');
        if (eq == std::string_view::npos)
            refuse(line, "expected \"Key=value\", not " + quoted(t));
        const std::string k(trimmed(t.substr(0, eq)));
        if (s.keys.count(k))
            refuse(line, "a second " + k + " in [" + s.name + "]");
        s.keys[k] = {std::string(trimmed(t.substr(eq + 1))), line};
    }
}

const section& FisReader::find(const std::string& name, int line) const
{
    for (const section& s : sections_)
        if (s.name == name)
            return s;
    refuse(line, "the section [" + name + "] is missing");
}

const entry& FisReader::key(const section& s, const std::string& k) const
{
    const auto it = s.keys.find(k);
    if (it == s.keys.end())
        refuse(s.line, "[" + s.name + "] has no " + k);
    return it->second;
}

std::string FisReader::quoted_value(const entry& e, const std::string& what) const
{
    const std::string& v = e.value;
    if (v.size() < 2 || v.front() != '\'' || v.back() != '\'')
        refuse(e.line, what + " is text in single quotes, not " + quoted(v));
    return v.substr(1, v.size() - 2);
}

int FisReader::count(const section& s, const std::string& k) const
{
    const entry& e = key(s, k);
    const float n = number_at(e.value, e.line, k);
    if (n < 0 || n != std::floor(n) || n > 1000)
        refuse(e.line, k + " is a count, not " + quoted(e.value));
    return static_cast<int>(n);
}

std::vector<float> FisReader::numbers(const entry& e, std::string_view list, const std::string& what) const
{
    list = trimmed(list);
    if (list.size() < 2 || list.front() != '[' || list.back() != ']')
        refuse(e.line, what + " are numbers in brackets, not " + quoted(list));
    std::string inner(list.substr(1, list.size() - 2));
    std::replace(inner.begin(), inner.end(), ',', ' ');
    std::vector<float> n;
    for (const std::string& w : split_words(inner))
        n.push_back(number_at(w, e.line, what));
    return n;
}

source_controller FisReader::run()
{
    src_.format = controller_format::fis;
    split_sections();
    const section& system = find("System", 1);
    src_.name = quoted_value(key(system, "Name"), "Name");
    src_.line = key(system, "Name").line;
    const entry& type = key(system, "Type");
    const std::string kind = lower(quoted_value(type, "Type"));
    if (kind != "sugeno" && kind != "mamdani")
        refuse(type.line, "Type is 'sugeno' or 'mamdani', not " + quoted(type.value));
    sugeno_ = kind == "sugeno";
    and_method_ = quoted_value(key(system, "AndMethod"), "AndMethod");
    and_is_min_ = and_method_ == "min";
    const int inputs = count(system, "NumInputs");
    const int outputs = count(system, "NumOutputs");
    for (const auto& [k, e] : system.keys) {
        static const char* const known[] = {"Name", "Type", "Version", "NumInputs", "NumOutputs", "NumRules",
                                            "AndMethod", "OrMethod", "ImpMethod", "AggMethod", "DefuzzMethod"};
        if (std::none_of(std::begin(known), std::end(known), [&k = k](const char* w) { return k == w; }))
            log_.push_back({e.line, "the key " + k + " of [System] is left out"});
    }
    for (int k = 1; k <= inputs; ++k)
        src_.inputs.push_back(variable(find("Input" + std::to_string(k), system.line), false));
    for (int o = 1; o <= outputs; ++o)
        src_.outputs.push_back(variable(find("Output" + std::to_string(o), system.line), true));
    std::vector<std::string> expected{"System", "Rules"};
    for (int k = 1; k <= inputs; ++k)
        expected.push_back("Input" + std::to_string(k));
    for (int o = 1; o <= outputs; ++o)
        expected.push_back("Output" + std::to_string(o));
    for (const section& s : sections_)
        if (std::find(expected.begin(), expected.end(), s.name) == expected.end())
            refuse(s.line, "the section [" + s.name + "] is not one of NumInputs=" + std::to_string(inputs) +
                               ", NumOutputs=" + std::to_string(outputs));
    const section& rules = find("Rules", system.line);
    const int declared = count(system, "NumRules");
    if (declared != static_cast<int>(rules.lines.size()))
        refuse(key(system, "NumRules").line, "NumRules=" + std::to_string(declared) + ", but [Rules] holds " +
                                                 std::to_string(rules.lines.size()));
    for (const entry& e : rules.lines)
        src_.rules.push_back(rule(e));
    return src_;
}

source_variable FisReader::variable(const section& s, bool output)
{
    const entry& name = key(s, "Name");
    source_variable v{quoted_value(name, "Name"), name.line};
    const entry& range = key(s, "Range");
    const std::vector<float> r = numbers(range, range.value, "Range");
    if (r.size() != 2)
        refuse(range.line, "Range is [minimum maximum], not " + quoted(range.value));
    v.range[0] = r[0];
    v.range[1] = r[1];
    const int mfs = count(s, "NumMFs");
    for (const auto& [k, e] : s.keys) {
        const bool known = k == "Name" || k == "Range" || k == "NumMFs";
        if (!known && (k.rfind("MF", 0) != 0 || k != "MF" + std::to_string(std::atoi(k.c_str() + 2)) ||
                       std::atoi(k.c_str() + 2) > mfs))
            refuse(e.line, "the key " + k + " has no place in [" + s.name + "] with NumMFs=" + std::to_string(mfs));
    }
    for (int m = 1; m <= mfs; ++m)
        add_term(v, s, m, output);
    if (output) {
        const entry& method = key(find("System", s.line), "DefuzzMethod");
        v.method = quoted_value(method, "DefuzzMethod");
        v.method_line = method.line;
        v.weighted = sugeno_ && v.method == "wtaver";
        log_.push_back({v.line, "output " + quoted(v.name) + ": where no rule fires it keeps its last value "
                                "(0 at first); the source gives no value there"});
    }
    return v;
}

// MFm='name':'kind',[parameters]
void FisReader::add_term(source_variable& v, const section& s, int m, bool output)
{
    const entry& e = key(s, "MF" + std::to_string(m));
    const std::string& text = e.value;
    const std::size_t a = text.find('\'');
    const std::size_t b = a == std::string::npos ? a : text.find('\'', a + 1);
    const std::size_t c = b == std::string::npos ? b : text.find('\'', b + 1);
    const std::size_t d = c == std::string::npos ? c : text.find('\'', c + 1);
    const std::size_t bracket = d == std::string::npos ? d : text.find('[', d);
    if (a != 0 || bracket == std::string::npos || trimmed(text.substr(b + 1, c - b - 1)) != ":" ||
        trimmed(text.substr(d + 1, bracket - d - 1)) != ",")
        refuse(e.line, "expected MF" + std::to_string(m) + "='name':'kind',[parameters], not " + quoted(text));
    source_term t{text.substr(a + 1, b - a - 1), e.line, text.substr(c + 1, d - c - 1)};
    const std::string title = "term " + quoted(t.name) + " of the " + (output ? "output " : "input ") +
                              quoted(v.name);
    const std::vector<float> n = numbers(e, std::string_view(text).substr(bracket), title + "'s parameters");
    const auto needs = [&](std::size_t count) {
        if (n.size() != count)
            refuse(e.line, title + ": a " + t.shape + " takes " + std::to_string(count) + " parameters");
    };
    if (output && sugeno_) {
        if (t.shape != "constant")
            refuse(e.line, title + " is " + quoted(t.shape) + "; the workbench's outputs are singletons "
                                   "('constant')");
        needs(1);
        t.singleton = true;
        t.value = n[0];
    } else if (t.shape == "trimf") {
        needs(3);
        set_trapezoid(t, title, n[0], n[1], n[1], n[2]);
    } else if (t.shape == "trapmf") {
        needs(4);
        set_trapezoid(t, title, n[0], n[1], n[2], n[3]);
    } else {
        refuse(e.line, title + " is " + quoted(t.shape) + "; the workbench reads 'trimf' and 'trapmf'");
    }
    v.terms.push_back(t);
}

source_rule FisReader::rule(const entry& e)
{
    const std::size_t open = e.value.find('(');
    const std::size_t close = e.value.find(')', open == std::string::npos ? 0 : open);
    const std::size_t colon = e.value.find(':', close == std::string::npos ? 0 : close);
    if (open == std::string::npos || close == std::string::npos || colon == std::string::npos)
        refuse(e.line, "expected a rule \"inputs, outputs (weight) : connection\", not " + quoted(e.value));
    std::string indices = e.value.substr(0, open);
    std::replace(indices.begin(), indices.end(), ',', ' ');
    const std::vector<std::string> words = split_words(indices);
    const std::size_t inputs = src_.inputs.size(), outputs = src_.outputs.size();
    if (words.size() != inputs + outputs)
        refuse(e.line, "the rule has " + std::to_string(words.size()) + " term numbers; NumInputs and NumOutputs "
                           "make " + std::to_string(inputs + outputs));
    source_rule r{e.line, {}, {}};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool output = i >= inputs;
        const float n = number_at(words[i], e.line, "a term number");
        const source_variable& v = output ? src_.outputs[i - inputs] : src_.inputs[i];
        const std::string what = (output ? "output " : "input ") + quoted(v.name);
        if (n < 0)
            refuse(e.line, "the rule negates its term of the " + what + "; the workbench's rules have no negation");
        if (n != std::floor(n))
            refuse(e.line, "the term number " + words[i] + " of the " + what + " is a hedge; the workbench's "
                               "rules have no hedges");
        if (n > static_cast<float>(v.terms.size()))
            refuse(e.line, "the " + what + " has no term " + words[i]);
        if (n > 0)
            (output ? r.conclusion : r.premise).emplace_back(static_cast<int>(output ? i - inputs : i),
                                                             static_cast<int>(n) - 1);
    }
    const std::string weight(trimmed(std::string_view(e.value).substr(open + 1, close - open - 1)));
    if (number_at(weight, e.line, "the rule's weight") != 1)
        refuse(e.line, "the rule's weight is " + weight + "; the workbench's rules all weigh 1");
    const std::string connection(trimmed(std::string_view(e.value).substr(colon + 1)));
    const float join = number_at(connection, e.line, "the rule's connection");
    if (join != 1 && join != 2)
        refuse(e.line, "the rule's connection is 1 (and) or 2 (or), not " + connection);
    if (r.premise.size() > 1 && join == 2)
        refuse(e.line, "the rule joins its premises with or; the workbench joins them with and only");
    if (r.premise.size() > 1 && !and_is_min_)
        refuse(e.line, "the rule's and is the AndMethod '" + and_method_ + "'; the workbench's and is 'min'");
    return r;
}

}  // namespace

source_controller read_fis(const std::string& text, import_log& log)
{
    return FisReader(text, log).run();
}
