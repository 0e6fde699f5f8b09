// Generated controllers in FLL, FCL and FIS: fpl import, then fpl eval of the
// project, gives the outputs fuzzylite computes from the file itself,
// wherever a rule fires.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "fuzzylite_compare.h"
#include "run_program.h"
#include "sample_inputs.h"

namespace {

struct gen_term {
    std::string name;
    std::string shape;        // Trapezoid, Triangle, Rectangle, RampUp, RampDown, Constant
    std::vector<double> p;    // the shape's parameters (corners, or the constant)
};

struct gen_variable {
    std::string name;
    double lo, hi;
    std::vector<gen_term> terms;
};

struct gen_rule {
    std::vector<std::pair<int, int>> premise;     // input, term (-1: any)
    std::vector<std::pair<int, int>> conclusion;  // output, term
};

struct gen_controller {
    std::vector<gen_variable> inputs, outputs;
    std::vector<gen_rule> rules;
};

std::string num(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// A random controller the workbench holds exactly: every number on a binary
// grid that the decimals of an FPL file keep. FLL uses all its shapes; FCL
// point lists have no vertical edge inside the range (where fuzzylite takes
// the outer degree); FIS has triangles and trapezoids and no rule without
// a premise.
gen_controller random_controller(std::mt19937& gen, const std::string& format)
{
    auto pick = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    gen_controller c;
    const int inputs = pick(1, 4), outputs = pick(1, 3);
    for (int k = 0; k < inputs; ++k) {
        // Widths and the grid their FPL decimals keep exactly.
        static const std::pair<double, double> widths[] = {{2, 0.125}, {8, 0.125}, {20, 0.25}, {40, 0.25}, {100, 0.5}};
        const auto [w, step] = widths[pick(0, 4)];
        const int n = static_cast<int>(w / step);
        gen_variable v{"in" + std::to_string(k), step * pick(-n, 0), 0, {}};
        v.hi = v.lo + w;
        for (int m = 0, terms = pick(1, 7); m < terms; ++m) {
            std::vector<int> at{pick(0, n), pick(0, n), pick(0, n), pick(0, n)};
            std::sort(at.begin(), at.end());
            if (format == "fcl") {
                // Edges inside the range are slopes; at a limit they may stand.
                if (at[0] == at[1] && at[0] > 0)
                    at[0] = std::max(0, at[0] - pick(1, 4));
                if (at[2] == at[3] && at[3] < n)
                    at[3] = std::min(n, at[3] + pick(1, 4));
            }
            std::vector<double> x;
            for (int a : at)
                x.push_back(v.lo + step * a);
            const char* shapes[] = {"Trapezoid", "Triangle", "Rectangle", "RampUp", "RampDown"};
            std::string shape = format == "fll" ? shapes[pick(0, 4)] : format == "fis" ? shapes[pick(0, 1)]
                                                                                          : "Trapezoid";
            if (shape == "Triangle")
                x = {x[0], x[1], x[3]};
            else if (shape == "Rectangle")
                x = {x[0], x[3]};
            else if (shape.rfind("Ramp", 0) == 0 && x[0] < x[3])
                x = {x[0], x[3]};
            else if (shape.rfind("Ramp", 0) == 0)
                shape = "Trapezoid";
            v.terms.push_back({"t" + std::to_string(m), shape, x});
        }
        c.inputs.push_back(v);
    }
    for (int o = 0; o < outputs; ++o) {
        static const double widths[] = {100, 200, 400};
        const double w = widths[pick(0, 2)];
        const int n = static_cast<int>(w / 0.5);
        gen_variable v{"out" + std::to_string(o), 0.5 * pick(-n, 0), 0, {}};
        v.hi = v.lo + w;
        // A singleton within 1 % of the width of a limit, but not on it,
        // changes the range the FPL text keeps; none stands there.
        const int near = static_cast<int>(w / 100) * 2;
        for (int m = 0, terms = pick(1, 7); m < terms; ++m) {
            const int at = pick(0, 5) ? pick(near + 1, n - near - 1) : pick(0, 1) * n;
            v.terms.push_back({"s" + std::to_string(m), "Constant", {v.lo + 0.5 * at}});
        }
        c.outputs.push_back(v);
    }
    for (int j = 0, rules = pick(1, 25); j < rules; ++j) {
        gen_rule r;
        for (int k = 0; k < inputs; ++k) {
            const int choice = pick(0, 9);
            if (choice < 6)
                r.premise.emplace_back(k, pick(0, static_cast<int>(c.inputs[k].terms.size()) - 1));
            else if (choice == 6 && format != "fis")
                r.premise.emplace_back(k, -1);
        }
        if (r.premise.empty())
            r.premise.emplace_back(0, format == "fis" ? 0 : -1);
        for (int o = 0; o < outputs; ++o)
            if (pick(0, 2) || (o == outputs - 1 && r.conclusion.empty()))
                r.conclusion.emplace_back(o, pick(0, static_cast<int>(c.outputs[o].terms.size()) - 1));
        c.rules.push_back(r);
    }
    return c;
}

std::string rule_words(const gen_controller& c, const gen_rule& r)
{
    std::string text = "if";
    const char* joint = " ";
    for (const auto& [k, t] : r.premise) {
        text += joint + c.inputs[k].name + " is " + (t < 0 ? "any" : c.inputs[k].terms[t].name);
        joint = " and ";
    }
    text += " then";
    joint = " ";
    for (const auto& [o, t] : r.conclusion) {
        text += joint + c.outputs[o].name + " is " + c.outputs[o].terms[t].name;
        joint = " and ";
    }
    return text;
}

std::string fll_text(const gen_controller& c)
{
    std::string t = "# generated\nEngine: generated\n";
    for (const gen_variable& v : c.inputs) {
        t += "InputVariable: " + v.name + "\n  enabled: true\n  range: " + num(v.lo) + " " + num(v.hi) +
             "\n  lock-range: true\n";
        for (const gen_term& term : v.terms) {
            const bool down = term.shape == "RampDown";
            t += "  term: " + term.name + " " + (term.shape.rfind("Ramp", 0) == 0 ? "Ramp" : term.shape);
            for (std::size_t i = 0; i < term.p.size(); ++i)
                t += " " + num(term.p[down ? term.p.size() - 1 - i : i]);
            t += "\n";
        }
    }
    for (const gen_variable& v : c.outputs) {
        t += "OutputVariable: " + v.name + "\n  enabled: true\n  range: " + num(v.lo) + " " + num(v.hi) +
             "\n  lock-range: false\n  aggregation: Maximum\n  defuzzifier: WeightedAverage Automatic\n"
             "  default: 0\n  lock-previous: true\n";
        for (const gen_term& term : v.terms)
            t += "  term: " + term.name + " Constant " + num(term.p[0]) + "\n";
    }
    t += "RuleBlock: rules\n  enabled: true\n  conjunction: Minimum\n  disjunction: Maximum\n"
         "  implication: Minimum\n  activation: General\n";
    for (const gen_rule& r : c.rules)
        t += "  rule: " + rule_words(c, r) + "\n";
    return t;
}

// The trapezoid as IEC 61131-7 points: the degree of the first and last
// point holds beyond them.
std::string point_list(const std::vector<double>& x, double lo, double hi)
{
    std::string list;
    auto point = [&list](double at, int degree) { list += "(" + num(at) + ", " + std::to_string(degree) + ") "; };
    if (x[0] < x[1] || x[0] > lo)
        point(x[0], 0);
    point(x[1], 1);
    if (x[2] > x[1])
        point(x[2], 1);
    if (x[3] > x[2] || x[3] < hi)
        point(x[3], 0);
    return list;
}

std::string fcl_text(const gen_controller& c)
{
    std::string t = "// generated\nFUNCTION_BLOCK generated\nVAR_INPUT\n";
    for (const gen_variable& v : c.inputs)
        t += "  " + v.name + " : REAL;\n";
    t += "END_VAR\nVAR_OUTPUT\n";
    for (const gen_variable& v : c.outputs)
        t += "  " + v.name + " : REAL;\n";
    t += "END_VAR\n";
    for (const gen_variable& v : c.inputs) {
        t += "FUZZIFY " + v.name + "\n";
        for (const gen_term& term : v.terms)
            t += "  TERM " + term.name + " := " + point_list(term.p, v.lo, v.hi) + ";\n";
        t += "  RANGE := (" + num(v.lo) + " .. " + num(v.hi) + ");\nEND_FUZZIFY\n";
    }
    for (const gen_variable& v : c.outputs) {
        t += "DEFUZZIFY " + v.name + "\n";
        for (const gen_term& term : v.terms)
            t += "  TERM " + term.name + " := " + num(term.p[0]) + ";\n";
        t += "  METHOD : COGS;\n  ACCU : NSUM;\n  DEFAULT := 0 | NC;\n  RANGE := (" + num(v.lo) + " .. " +
             num(v.hi) + ");\nEND_DEFUZZIFY\n";
    }
    t += "RULEBLOCK rules\n  AND : MIN;\n  ACT : MIN;\n";
    for (std::size_t j = 0; j < c.rules.size(); ++j)
        t += "  RULE " + std::to_string(j + 1) + " : " + rule_words(c, c.rules[j]) + ";\n";
    return t + "END_RULEBLOCK\nEND_FUNCTION_BLOCK\n";
}

std::string fis_text(const gen_controller& c)
{
    std::string t = "[System]\nName='generated'\nType='sugeno'\nVersion=2.0\nNumInputs=" +
                    std::to_string(c.inputs.size()) + "\nNumOutputs=" + std::to_string(c.outputs.size()) +
                    "\nNumRules=" + std::to_string(c.rules.size()) +
                    "\nAndMethod='min'\nOrMethod='max'\nImpMethod='prod'\nAggMethod='sum'\nDefuzzMethod='wtaver'\n";
    for (bool output : {false, true}) {
        const std::vector<gen_variable>& vars = output ? c.outputs : c.inputs;
        for (std::size_t i = 0; i < vars.size(); ++i) {
            const gen_variable& v = vars[i];
            t += std::string("\n[") + (output ? "Output" : "Input") + std::to_string(i + 1) + "]\nName='" + v.name +
                 "'\nRange=[" + num(v.lo) + " " + num(v.hi) + "]\nNumMFs=" + std::to_string(v.terms.size()) + "\n";
            for (std::size_t m = 0; m < v.terms.size(); ++m) {
                const gen_term& term = v.terms[m];
                const char* kind = output ? "constant" : term.shape == "Triangle" ? "trimf" : "trapmf";
                t += "MF" + std::to_string(m + 1) + "='" + term.name + "':'" + kind + "',[";
                for (std::size_t i = 0; i < term.p.size(); ++i)
                    t += (i ? " " : "") + num(term.p[i]);
                t += "]\n";
            }
        }
    }
    t += "\n[Rules]\n";
    for (const gen_rule& r : c.rules) {
        std::vector<int> in(c.inputs.size(), 0), out(c.outputs.size(), 0);
        for (const auto& [k, term] : r.premise)
            in[k] = term + 1;
        for (const auto& [o, term] : r.conclusion)
            out[o] = term + 1;
        for (std::size_t k = 0; k < in.size(); ++k)
            t += (k ? " " : "") + std::to_string(in[k]);
        t += ",";
        for (int o : out)
            t += " " + std::to_string(o);
        t += " (1) : 1\n";
    }
    return t;
}

struct FormatCase {
    std::string format;
    double margin;   // inputs this far outside each range (fraction of the width)
};

class GeneratedController : public ::testing::TestWithParam<FormatCase> {};

TEST_P(GeneratedController, EvaluatesAsFuzzyliteEvaluatesTheFile)
{
    const FormatCase& c = GetParam();
    std::mt19937 gen(22);
    for (int n = 0; n < 10; ++n) {
        const gen_controller controller = random_controller(gen, c.format);
        TempDir dir;
        const std::string source = dir.path("generated." + c.format);
        write_file(source, c.format == "fll" ? fll_text(controller)
                           : c.format == "fcl" ? fcl_text(controller)
                                               : fis_text(controller));
        const std::string project = dir.path("GENERATED.FPL");
        RunResult imported = run_fpl({"import", source, project});
        ASSERT_EQ(imported.status, 0) << imported.err << read_file(source);
        // The formats that clamp like the workbench need no change at all.
        if (c.format != "fis") {
            EXPECT_EQ(imported.err, "") << read_file(source);
        }

        const fuzzy_project p = read_project(project);
        const std::string input = sample_text(spread_samples(p, 200, 100 + n, c.margin));
        const int compared = compare_with_fuzzylite(project, p, source, c.format, input, dir,
                                                    "controller " + std::to_string(n) + "\n" + read_file(source));
        EXPECT_GT(compared, 0) << "controller " << n << ": no rule fired";
    }
}

// FIS terms are 0 beyond their corners where fuzzylite evaluates them, while
// the project takes values outside the range at the nearest limit, so FIS is
// compared within the ranges.
INSTANTIATE_TEST_SUITE_P(Formats, GeneratedController,
                         ::testing::Values(FormatCase{"fll", 0.25}, FormatCase{"fcl", 0.25}, FormatCase{"fis", 0}),
                         [](const auto& info) { return info.param.format; });

}  // namespace
