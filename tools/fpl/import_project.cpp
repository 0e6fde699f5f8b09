#include "import_project.h"

#include <algorithm>
#include <cstdio>

#include "fpl_reader.h"
#include "fpl_text.h"
#include "fpl_writer.h"
#include "import_names.h"
#include "import_shapes.h"
#include "import_text.h"
#include "inference.h"

namespace {

std::string range_text(const float r[2])
{
    return value_text(r[0]) + " .. " + value_text(r[1]);
}

std::string decimals_note(const float r[2])
{
    const int d = fpl_scale(r[0], r[1]);
    return " (FPL keeps " + std::to_string(d) + (d == 1 ? " decimal" : " decimals") + " for the range " +
           range_text(r) + ")";
}

class ProjectBuilder {
public:
    ProjectBuilder(const source_controller& src, const import_options& o, fuzzy_project& p, import_log& log)
        : src_(src), options_(o), p_(p), log_(log) {}

    void run();

private:
    static std::string title(const source_variable& v, bool output)
    {
        return std::string(output ? "the output " : "the input ") + quoted(v.name);
    }
    static std::string term_title(const source_variable& v, const source_term& t, bool output)
    {
        return "term " + quoted(t.name) + " of " + title(v, output);
    }
    void warn(int line, const std::string& text) { log_.push_back({line, text}); }
    [[noreturn]] void refuse(int line, const std::string& reason) const { throw import_refusal{line, reason}; }

    void check_capacity() const;
    void check_value(float v, int line, const std::string& what) const;
    void take_range(const source_variable& v, bool output, float range[2]) const;
    void set_names();
    void set_inputs();
    void set_outputs();
    float output_value(const source_variable& v, const source_term& t, int o, int m);
    void set_rules();
    void widen_ranges();
    void compare_stored(const fuzzy_project& stored);
    void check_beyond(const fuzzy_project& stored);

    const source_controller& src_;
    const import_options& options_;
    fuzzy_project& p_;
    import_log& log_;
    bool centroid_[MAX_OUTPUTS][MAX_MBF] = {};
};

void ProjectBuilder::run()
{
    check_capacity();
    define_project("", static_cast<int>(src_.inputs.size()), static_cast<int>(src_.outputs.size()), p_);
    set_names();
    set_inputs();
    set_outputs();
    set_rules();
    widen_ranges();
    fuzzy_project stored;
    int line = 0;
    const int result = read_fpl_text(fpl_text(p_), stored, line);
    if (result < 0)
        refuse(0, std::string("the project would not read back from its FPL text: ") + fpl_error_text(result) +
                      " in line " + std::to_string(line) + " of it");
    compare_stored(stored);
    check_beyond(stored);
}

void ProjectBuilder::check_capacity() const
{
    if (src_.inputs.empty())
        refuse(src_.line, "the controller has no input; a project needs one at least");
    if (src_.outputs.empty())
        refuse(src_.line, "the controller has no output; a project needs one at least");
    if (src_.inputs.size() > MAX_INPUTS)
        refuse(src_.inputs[MAX_INPUTS].line, "an 11th input: a project holds at most 10 inputs");
    if (src_.outputs.size() > MAX_OUTPUTS)
        refuse(src_.outputs[MAX_OUTPUTS].line, "a 5th output: a project holds at most 4 outputs");
    for (bool output : {false, true})
        for (const source_variable& v : output ? src_.outputs : src_.inputs)
            if (v.terms.size() > MAX_MBF)
                refuse(v.terms[MAX_MBF].line, "an 8th term of " + title(v, output) +
                                                  ": a variable holds at most 7 terms");
}

void ProjectBuilder::check_value(float v, int line, const std::string& what) const
{
    if (!fpl_value_ok(v))
        refuse(line, what + " is " + value_text(v) + "; FPL files hold values from -106000 to 1006000");
}

void ProjectBuilder::take_range(const source_variable& v, bool output, float range[2]) const
{
    check_value(v.range[0], v.line, "the minimum of " + title(v, output));
    check_value(v.range[1], v.line, "the maximum of " + title(v, output));
    if (!(v.range[0] < v.range[1]))
        refuse(v.line, "the range " + range_text(v.range) + " of " + title(v, output) +
                           ": its minimum must lie below its maximum");
    range[0] = v.range[0];
    range[1] = v.range[1];
}

void ProjectBuilder::set_names()
{
    std::string why;
    const std::string source_name = imported_name(src_.format, src_.name);
    const std::string name = valid_name(source_name.empty() ? options_.fallback_name : source_name,
                                        PROJ_NAME_LEN, why);
    if (!source_name.empty() && !why.empty())
        warn(src_.line, "the project " + quoted(src_.name) + " is named " + name + ": " + why);
    set_name(p_.projname, sizeof p_.projname, name.c_str());

    name_table variables(VAR_NAME_LEN);
    for (bool output : {false, true}) {
        const std::vector<source_variable>& vars = output ? src_.outputs : src_.inputs;
        for (std::size_t i = 0; i < vars.size(); ++i) {
            const source_variable& v = vars[i];
            const std::string fpl = variables.take(imported_name(src_.format, v.name), why);
            if (!why.empty())
                warn(v.line, title(v, output) + " is named " + fpl + ": " + why);
            set_name(output ? p_.ausg_name[i] : p_.eing_name[i], VAR_NAME_LEN + 1, fpl.c_str());
            name_table terms(MBF_NAME_LEN);
            for (std::size_t m = 0; m < v.terms.size(); ++m) {
                const source_term& t = v.terms[m];
                const std::string term = terms.take(imported_name(src_.format, t.name), why);
                if (!why.empty())
                    warn(t.line, term_title(v, t, output) + " is named " + term + ": " + why);
                set_name(output ? p_.ausg_mbf[i][m] : p_.eing_mbf[i][m], MBF_NAME_LEN + 1, term.c_str());
            }
        }
    }
}

void ProjectBuilder::set_inputs()
{
    for (std::size_t k = 0; k < src_.inputs.size(); ++k) {
        const source_variable& v = src_.inputs[k];
        take_range(v, false, p_.gri[k]);
        for (std::size_t m = 0; m < v.terms.size(); ++m) {
            const source_term& t = v.terms[m];
            for (int c = 0; c < 4; ++c) {
                check_value(t.corners[c], t.line, "a corner of " + term_title(v, t, false));
                p_.eing_memb[k][m][c] = t.corners[c];
            }
        }
        p_.usembi[k] = static_cast<int16_t>(v.terms.size());
    }
}

void ProjectBuilder::set_outputs()
{
    for (std::size_t o = 0; o < src_.outputs.size(); ++o) {
        const source_variable& v = src_.outputs[o];
        take_range(v, true, p_.gro[o]);
        const bool singletons = std::all_of(v.terms.begin(), v.terms.end(),
                                            [](const source_term& t) { return t.singleton; });
        if (singletons && !v.terms.empty() && !v.weighted)
            refuse(v.method_line ? v.method_line : v.line,
                   title(v, true) + " is defuzzified by " + (v.method.empty() ? "nothing" : v.method) +
                       "; singleton outputs take the weighted average (FLL WeightedAverage, FCL COGS, FIS "
                       "'wtaver')");
        for (std::size_t m = 0; m < v.terms.size(); ++m) {
            const float s = output_value(v, v.terms[m], static_cast<int>(o), static_cast<int>(m));
            check_value(s, v.terms[m].line, "the singleton of " + term_title(v, v.terms[m], true));
            p_.ausg_memb[o][m] = s;
        }
        p_.usembo[o] = static_cast<int16_t>(v.terms.size());
    }
}

float ProjectBuilder::output_value(const source_variable& v, const source_term& t, int o, int m)
{
    if (t.singleton)
        return t.value;
    if (!options_.singletons)
        refuse(t.line, term_title(v, t, true) + " is a " + t.shape + ": the workbench's outputs are singletons "
                                                                     "(--singletons puts one at each term's "
                                                                     "centroid)");
    double x = 0;
    if (!trapezoid_centroid(t.corners, v.range[0], v.range[1], x))
        refuse(t.line, term_title(v, t, true) + " has no area within the range " + range_text(v.range) +
                           ", so no centroid");
    centroid_[o][m] = true;
    return static_cast<float>(x);
}

void ProjectBuilder::set_rules()
{
    for (const source_rule& r : src_.rules) {
        if (r.conclusion.empty()) {
            warn(r.line, "the rule concludes nothing and is left out");
            continue;
        }
        if (p_.userule >= MAX_RULES)
            refuse(r.line, "a 51st rule: a project holds at most 50 rules");
        signed char* row = p_.usebase[add_rule(p_)];
        std::vector<bool> tested(src_.inputs.size()), concluded(src_.outputs.size());
        for (const auto& [k, t] : r.premise) {
            if (tested[k])
                refuse(r.line, "the rule tests " + title(src_.inputs[k], false) +
                                   " twice; the workbench's rules test each input once");
            tested[k] = true;
            row[k] = static_cast<signed char>(t);
        }
        for (const auto& [o, t] : r.conclusion) {
            if (concluded[o])
                refuse(r.line, "the rule concludes " + title(src_.outputs[o], true) +
                                   " twice; the workbench's rules conclude each output once");
            concluded[o] = true;
            row[MAX_INPUTS + o] = static_cast<signed char>(t);
        }
    }
}

void ProjectBuilder::widen_ranges()
{
    fuzzy_project before = p_;
    complete_ranges(p_);
    for (bool output : {false, true}) {
        const std::vector<source_variable>& vars = output ? src_.outputs : src_.inputs;
        for (std::size_t i = 0; i < vars.size(); ++i) {
            const float* was = output ? before.gro[i] : before.gri[i];
            const float* now = output ? p_.gro[i] : p_.gri[i];
            if (was[0] != now[0] || was[1] != now[1])
                warn(vars[i].line, "the range " + range_text(was) + " of " + title(vars[i], output) +
                                       " becomes " + range_text(now) + " to hold its terms" +
                                       (output ? "" : "; values are taken at the nearest limit of it"));
        }
    }
}

void ProjectBuilder::compare_stored(const fuzzy_project& stored)
{
    if (std::string(stored.projname) != p_.projname)
        warn(src_.line, "the project's name " + std::string(p_.projname) + " is stored as " + stored.projname);
    for (std::size_t k = 0; k < src_.inputs.size(); ++k) {
        const source_variable& v = src_.inputs[k];
        if (stored.gri[k][0] != p_.gri[k][0] || stored.gri[k][1] != p_.gri[k][1])
            warn(v.line, "the range " + range_text(p_.gri[k]) + " of " + title(v, false) + " is stored as " +
                             range_text(stored.gri[k]) + decimals_note(p_.gri[k]));
        for (std::size_t m = 0; m < v.terms.size(); ++m) {
            const mbf& was = p_.eing_memb[k][m];
            const mbf& now = stored.eing_memb[k][m];
            if (!std::equal(std::begin(was), std::end(was), std::begin(now)))
                warn(v.terms[m].line, "the corners " + values_text({was[0], was[1], was[2], was[3]}) + " of " +
                                          term_title(v, v.terms[m], false) + " are stored as " +
                                          values_text({now[0], now[1], now[2], now[3]}) + decimals_note(p_.gri[k]));
        }
    }
    for (std::size_t o = 0; o < src_.outputs.size(); ++o) {
        const source_variable& v = src_.outputs[o];
        if (stored.gro[o][0] != p_.gro[o][0] || stored.gro[o][1] != p_.gro[o][1])
            warn(v.line, "the range " + range_text(p_.gro[o]) + " of " + title(v, true) + " is stored as " +
                             range_text(stored.gro[o]) + decimals_note(p_.gro[o]));
        for (std::size_t m = 0; m < v.terms.size(); ++m) {
            const source_term& t = v.terms[m];
            const float was = p_.ausg_memb[o][m], now = stored.ausg_memb[o][m];
            if (centroid_[o][m])
                warn(t.line, term_title(v, t, true) + ", a " + t.shape + ", becomes a singleton at its centroid " +
                                 value_text(now));
            else if (was != now)
                warn(t.line, "the singleton " + value_text(was) + " of " + term_title(v, t, true) +
                                 " is stored as " + value_text(now) + decimals_note(p_.gro[o]));
        }
    }
}

// Where the source evaluates values outside the range as they are, a term
// whose degree at a limit differs from its degree beyond it changes there.
void ProjectBuilder::check_beyond(const fuzzy_project& stored)
{
    for (std::size_t k = 0; k < src_.inputs.size(); ++k) {
        const source_variable& v = src_.inputs[k];
        if (v.clamped)
            continue;
        for (std::size_t m = 0; m < v.terms.size(); ++m) {
            for (int side = 0; side < 2; ++side) {
                const float x = stored.gri[k][side];
                const float degree = wahr(x, stored.eing_memb[k][m]);
                if (degree != v.terms[m].beyond[side])
                    warn(v.terms[m].line, term_title(v, v.terms[m], false) + ": " + (side ? "above " : "below ") +
                                              value_text(x) + " it keeps the degree " + value_text(degree) +
                                              " it has there; the source gives " +
                                              value_text(v.terms[m].beyond[side]));
            }
        }
    }
}

}  // namespace

void build_project(const source_controller& src, const import_options& options, fuzzy_project& p,
                   import_log& log)
{
    ProjectBuilder(src, options, p, log).run();
}
