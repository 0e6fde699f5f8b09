// fpl import: what each reader refuses and where, what it turns into the
// project, and the warning for every change.
#include <gtest/gtest.h>

#include <filesystem>

#include "fpl_reader.h"
#include "import.h"
#include "run_program.h"

namespace {

// One small controller in each format: two inputs, one output, two rules.
const std::string fll =
    "Engine: mixer\n"                                   // 1
    "InputVariable: x\n"                                // 2
    "  range: 0 10\n"                                   // 3
    "  lock-range: true\n"                              // 4
    "  term: lo Triangle 0 0 10\n"                      // 5
    "  term: hi Triangle 0 10 10\n"                     // 6
    "InputVariable: z\n"                                // 7
    "  range: 0 10\n"                                   // 8
    "  lock-range: true\n"                              // 9
    "  term: mid Trapezoid 2 4 6 8\n"                   // 10
    "OutputVariable: y\n"                               // 11
    "  range: 0 100\n"                                  // 12
    "  defuzzifier: WeightedAverage TakagiSugeno\n"     // 13
    "  default: 0\n"                                    // 14
    "  lock-previous: true\n"                           // 15
    "  term: low Constant 0\n"                          // 16
    "  term: high Constant 100\n"                       // 17
    "RuleBlock: rules\n"                                // 18
    "  conjunction: Minimum\n"                          // 19
    "  activation: General\n"                           // 20
    "  rule: if x is lo then y is low\n"                // 21
    "  rule: if x is hi and z is mid then y is high\n"; // 22

const std::string fcl =
    "FUNCTION_BLOCK mixer\n"                            // 1
    "VAR_INPUT x : REAL; z : REAL; END_VAR\n"           // 2
    "VAR_OUTPUT y : REAL; END_VAR\n"                    // 3
    "FUZZIFY x\n"                                       // 4
    "  TERM lo := (0, 1) (10, 0);\n"                    // 5
    "  TERM hi := (0, 0) (10, 1);\n"                    // 6
    "END_FUZZIFY\n"                                     // 7
    "FUZZIFY z\n"                                       // 8
    "  TERM mid := (2, 0) (4, 1) (6, 1) (8, 0);\n"      // 9
    "  RANGE := (0 .. 10);\n"                           // 10
    "END_FUZZIFY\n"                                     // 11
    "DEFUZZIFY y\n"                                     // 12
    "  TERM low := 0;\n"                                // 13
    "  TERM high := 100;\n"                             // 14
    "  METHOD : COGS;\n"                                // 15
    "  DEFAULT := NC;\n"                                // 16
    "  RANGE := (0 .. 100);\n"                          // 17
    "END_DEFUZZIFY\n"                                   // 18
    "RULEBLOCK rules\n"                                 // 19
    "  AND : MIN;\n"                                    // 20
    "  RULE 1 : IF x IS lo THEN y IS low;\n"            // 21
    "  RULE 2 : IF x IS hi AND z IS mid THEN y IS high;\n"  // 22
    "END_RULEBLOCK\n"                                   // 23
    "END_FUNCTION_BLOCK\n";                             // 24

const std::string fis =
    "[System]\n"                                        // 1
    "Name='mixer'\n"                                    // 2
    "Type='sugeno'\n"                                   // 3
    "NumInputs=2\n"                                     // 4
    "NumOutputs=1\n"                                    // 5
    "NumRules=2\n"                                      // 6
    "AndMethod='min'\n"                                 // 7
    "OrMethod='max'\n"                                  // 8
    "DefuzzMethod='wtaver'\n"                           // 9
    "\n"                                                // 10
    "[Input1]\n"                                        // 11
    "Name='x'\n"                                        // 12
    "Range=[0 10]\n"                                    // 13
    "NumMFs=2\n"                                        // 14
    "MF1='lo':'trimf',[0 0 10]\n"                       // 15
    "MF2='hi':'trimf',[0 10 10]\n"                      // 16
    "\n"                                                // 17
    "[Input2]\n"                                        // 18
    "Name='z'\n"                                        // 19
    "Range=[0 10]\n"                                    // 20
    "NumMFs=1\n"                                        // 21
    "MF1='mid':'trapmf',[2 4 6 8]\n"                    // 22
    "\n"                                                // 23
    "[Output1]\n"                                       // 24
    "Name='y'\n"                                        // 25
    "Range=[0 100]\n"                                   // 26
    "NumMFs=2\n"                                        // 27
    "MF1='low':'constant',[0]\n"                        // 28
    "MF2='high':'constant',[100]\n"                     // 29
    "\n"                                                // 30
    "[Rules]\n"                                         // 31
    "1 0, 1 (1) : 1\n"                                  // 32
    "2 1, 2 (1) : 1\n";                                 // 33

const std::string& fixture(controller_format f)
{
    return f == controller_format::fll ? fll : f == controller_format::fcl ? fcl : fis;
}

// text with the first occurrence of from replaced.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The fixture of format f with the first occurrence of from replaced.
std::string with(controller_format f, const std::string& from, const std::string& to)
{
    return replaced(fixture(f), from, to);
}

import_result import(const std::string& text, controller_format f, fuzzy_project& p, bool singletons = false)
{
    return import_controller(text, f, import_options{singletons, "FALLBACK"}, p);
}

std::string warnings_of(const import_result& r)
{
    std::string text;
    for (const import_warning& w : r.warnings)
        text += std::to_string(w.line) + ": " + w.text + "\n";
    return text;
}

TEST(Import, FixturesGiveTheSameProjectWithoutWarnings)
{
    for (controller_format f : {controller_format::fll, controller_format::fcl, controller_format::fis}) {
        fuzzy_project p;
        const import_result r = import(fixture(f), f, p);
        ASSERT_TRUE(r.ok) << r.refusal.line << ": " << r.refusal.reason;
        // FIS terms are 0 beyond their corners, also where they reach a limit.
        EXPECT_EQ(warnings_of(r),
                  f == controller_format::fis
                      ? "15: term \"lo\" of the input \"x\": below 0 it keeps the degree 1 it has there; the source "
                        "gives 0\n"
                        "16: term \"hi\" of the input \"x\": above 10 it keeps the degree 1 it has there; the source "
                        "gives 0\n"
                        "25: output \"y\": where no rule fires it keeps its last value (0 at first); the source gives "
                        "no value there\n"
                      : "");
        EXPECT_STREQ(p.projname, "mixer");
        ASSERT_EQ(p.useinp, 2);
        ASSERT_EQ(p.useout, 1);
        EXPECT_STREQ(p.eing_name[1], "z");
        EXPECT_EQ(p.usembi[0], 2);
        EXPECT_EQ(std::vector<float>(p.eing_memb[0][1], p.eing_memb[0][1] + 4), (std::vector<float>{0, 10, 10, 10}));
        EXPECT_EQ(std::vector<float>(p.eing_memb[1][0], p.eing_memb[1][0] + 4), (std::vector<float>{2, 4, 6, 8}));
        EXPECT_EQ(p.gri[1][0], 0);
        EXPECT_EQ(p.gri[1][1], 10);
        EXPECT_EQ(p.ausg_memb[0][1], 100);
        ASSERT_EQ(p.userule, 2);
        EXPECT_EQ(p.usebase[0][0], 0);
        EXPECT_EQ(p.usebase[0][1], -1);
        EXPECT_EQ(p.usebase[1][1], 0);
        EXPECT_EQ(p.usebase[1][MAX_INPUTS], 1);
    }
}

struct RefusalCase {
    const char* name;
    controller_format format;
    std::string text;
    int line;
    const char* reason;   // a part of the refusal's reason
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, NamesTheLineAndTheReason)
{
    const RefusalCase& c = GetParam();
    fuzzy_project p;
    const import_result r = import(c.text, c.format, p);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.refusal.line, c.line) << r.refusal.reason;
    EXPECT_NE(r.refusal.reason.find(c.reason), std::string::npos) << r.refusal.reason;
    EXPECT_TRUE(r.warnings.empty());
}

constexpr controller_format FLL = controller_format::fll;
constexpr controller_format FCL = controller_format::fcl;
constexpr controller_format FIS = controller_format::fis;

std::string many(const std::string& line, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

std::string fll_inputs(int count)
{
    std::string text = "Engine: e\n";
    for (int k = 0; k < count; ++k)
        text += "InputVariable: x" + std::to_string(k) + "\n  range: 0 1\n";
    return text + "OutputVariable: y\n  range: 0 1\n";
}

INSTANTIATE_TEST_SUITE_P(Fll, Refusal, ::testing::Values(
    RefusalCase{"gaussian", FLL, with(FLL, "lo Triangle 0 0 10", "lo Gaussian 0 2"), 5, "is a Gaussian"},
    RefusalCase{"height", FLL, with(FLL, "Triangle 0 10 10", "Triangle 0 10 10 0.5"), 6, "height is 0.5"},
    RefusalCase{"parameters", FLL, with(FLL, "Trapezoid 2 4 6 8", "Trapezoid 2 4 6"), 10, "takes 4 values"},
    RefusalCase{"disorder", FLL, with(FLL, "Trapezoid 2 4 6 8", "Trapezoid 2 6 4 8"), 10, "not in order"},
    RefusalCase{"flat_ramp", FLL, with(FLL, "Trapezoid 2 4 6 8", "Ramp 3 3"), 10, "0 everywhere"},
    RefusalCase{"not_a_number", FLL, with(FLL, "Trapezoid 2 4 6 8", "Trapezoid 2 4 6 inf"), 10, "finite number"},
    RefusalCase{"constant_input", FLL, with(FLL, "Trapezoid 2 4 6 8", "Constant 3"), 10, "is a Constant"},
    RefusalCase{"mamdani", FLL, with(FLL, "high Constant 100", "high Triangle 50 100 100"), 17, "--singletons"},
    RefusalCase{"centroid", FLL, with(FLL, "WeightedAverage TakagiSugeno", "Centroid 100"), 13, "Centroid 100"},
    RefusalCase{"weighted_sum", FLL, with(FLL, "WeightedAverage TakagiSugeno", "WeightedSum"), 13, "WeightedSum"},
    RefusalCase{"or", FLL, with(FLL, "hi and z", "hi or z"), 22, "\"or\""},
    RefusalCase{"not", FLL, with(FLL, "is lo then", "is not lo then"), 21, "negation"},
    RefusalCase{"hedge", FLL, with(FLL, "is lo then", "is very lo then"), 21, "hedge \"very\""},
    RefusalCase{"conclusion_hedge", FLL, with(FLL, "y is low", "y is somewhat low"), 21, "hedge \"somewhat\""},
    RefusalCase{"weight", FLL, with(FLL, "y is low", "y is low with 0.5"), 21, "weight is 0.5"},
    RefusalCase{"repeated_input", FLL, with(FLL, "z is mid", "x is lo"), 22, "\"x\" twice"},
    RefusalCase{"repeated_output", FLL, with(FLL, "y is low\n", "y is low and y is high\n"), 21, "\"y\" twice"},
    RefusalCase{"product", FLL, with(FLL, "Minimum", "AlgebraicProduct"), 22, "AlgebraicProduct"},
    RefusalCase{"activation", FLL, with(FLL, "General", "Highest 1"), 20, "activation Highest 1"},
    RefusalCase{"unknown_input", FLL, with(FLL, "if x is lo", "if w is lo"), 21, "no input \"w\""},
    RefusalCase{"unknown_term", FLL, with(FLL, "if x is lo", "if x is mid"), 21, "no term \"mid\""},
    RefusalCase{"no_then", FLL, with(FLL, "is lo then y", "is lo y"), 21, "expected \"then\""},
    RefusalCase{"disabled", FLL, with(FLL, "  lock-range: true\n  term: mid", "  enabled: false\n  term: mid"), 9,
                "disabled"},
    RefusalCase{"unknown_key", FLL, with(FLL, "lock-range: true", "lock-range: true\n  colour: blue"), 5,
                "unknown key \"colour\""},
    RefusalCase{"no_colon", FLL, with(FLL, "range: 0 100", "range 0 100"), 12, "key: value"},
    RefusalCase{"no_range", FLL, with(FLL, "  range: 0 100\n", ""), 11, "has no range"},
    RefusalCase{"empty_range", FLL, with(FLL, "range: 0 100", "range: 100 100"), 11, "minimum must lie below"},
    RefusalCase{"huge", FLL, with(FLL, "range: 0 100", "range: 0 2000000"), 11, "from -106000 to 1006000"},
    RefusalCase{"huge_corner", FLL, with(FLL, "Trapezoid 2 4 6 8", "Trapezoid -2e6 4 6 8"), 10,
                "a corner of term \"mid\" of the input \"z\" is -2000000; FPL files hold values from -106000"},
    RefusalCase{"no_output", FLL, "Engine: e\nInputVariable: x\n range: 0 1\n", 1, "no output"},
    RefusalCase{"eleven_inputs", FLL, fll_inputs(11), 22, "at most 10 inputs"},
    RefusalCase{"five_outputs", FLL, fll_inputs(1) + many("OutputVariable: y\n  range: 0 1\n", 4), 12,
                "at most 4 outputs"},
    RefusalCase{"eight_terms", FLL, with(FLL, "  term: mid", many("  term: t Triangle 0 1 2\n", 7) + "  term: mid"),
                17, "at most 7 terms"},
    RefusalCase{"fifty_one_rules", FLL, fll + many("  rule: if x is lo then y is low\n", 49), 71,
                "at most 50 rules"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Fcl, Refusal, ::testing::Values(
    RefusalCase{"fractional_degree", FCL, with(FCL, "(10, 0);", "(10, 0.5);"), 5, "degree 0.5"},
    RefusalCase{"backwards", FCL, with(FCL, "(2, 0) (4, 1)", "(4, 0) (2, 1)"), 9, "not in increasing order"},
    RefusalCase{"two_humps", FCL, with(FCL, "(6, 1) (8, 0)", "(6, 0) (8, 1)"), 9, "rises again"},
    RefusalCase{"never_one", FCL, with(FCL, "(0, 1) (10, 0)", "(0, 0) (10, 0)"), 5, "never reaches"},
    RefusalCase{"singleton_input", FCL, with(FCL, "(0, 1) (10, 0)", "3"), 5, "is a singleton"},
    RefusalCase{"shape_word", FCL, with(FCL, "(0, 1) (10, 0)", "Triangle 0 1 2"), 5, "point lists"},
    RefusalCase{"cog", FCL, with(FCL, "COGS", "COG"), 15, "defuzzified by COG"},
    RefusalCase{"no_method", FCL, with(FCL, "  METHOD : COGS;\n", ""), 12, "defuzzified by nothing"},
    RefusalCase{"mamdani", FCL, with(FCL, "low := 0;", "low := (0, 1) (50, 0);"), 13, "--singletons"},
    RefusalCase{"or", FCL, with(FCL, "hi AND z", "hi OR z"), 22, "\"or\""},
    RefusalCase{"not", FCL, with(FCL, "z IS mid", "z IS NOT mid"), 22, "negation"},
    RefusalCase{"weight", FCL, with(FCL, "y IS low;", "y IS low WITH 0.5;"), 21, "weight is 0.5"},
    RefusalCase{"product", FCL, with(FCL, "AND : MIN;", "AND : PROD;"), 22, "PROD"},
    RefusalCase{"open_comment", FCL, with(FCL, "VAR_OUTPUT", "(* VAR_OUTPUT"), 3, "never ends"},
    RefusalCase{"stray_character", FCL, with(FCL, "RULE 1 :", "RULE 1 : @"), 21, "\"@\""},
    RefusalCase{"control_character", FCL, with(FCL, "RULE 1 :", "RULE 1 : \x1b[2J"), 21, "\"\\x1B\""},
    RefusalCase{"unknown_block", FCL, with(FCL, "RULEBLOCK rules", "OPTION rules"), 19, "unknown block"},
    RefusalCase{"undeclared", FCL, with(FCL, "FUZZIFY z", "FUZZIFY w"), 8, "no input \"w\" is declared"},
    RefusalCase{"no_semicolon", FCL, with(FCL, "y IS high;", "y IS high"), 22, "no \";\""},
    RefusalCase{"nothing_to_span", FCL, with(FCL, "  TERM mid := (2, 0) (4, 1) (6, 1) (8, 0);\n  RANGE := (0 .. 10);\n",
                                             ""),
                8, "neither terms nor a RANGE"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Fis, Refusal, ::testing::Values(
    RefusalCase{"gaussian", FIS, with(FIS, "'trimf',[0 0 10]", "'gaussmf',[2 0]"), 15, "'trimf' and 'trapmf'"},
    RefusalCase{"parameters", FIS, with(FIS, "[2 4 6 8]", "[2 4 6]"), 22, "takes 4 parameters"},
    RefusalCase{"linear", FIS, with(FIS, "'constant',[100]", "'linear',[1 2 3]"), 29, "singletons"},
    RefusalCase{"mamdani", FIS,
                replaced(replaced(with(FIS, "'sugeno'", "'mamdani'"), "'constant',[0]", "'trimf',[0 0 50]"),
                         "'constant',[100]", "'trimf',[50 100 100]"),
                28, "--singletons"},
    RefusalCase{"wtsum", FIS, with(FIS, "'wtaver'", "'wtsum'"), 9, "wtsum"},
    RefusalCase{"or", FIS, with(FIS, "2 1, 2 (1) : 1", "2 1, 2 (1) : 2"), 33, "or"},
    RefusalCase{"negation", FIS, with(FIS, "2 1, 2", "2 -1, 2"), 33, "negates"},
    RefusalCase{"hedge", FIS, with(FIS, "2 1, 2", "2 1.2, 2"), 33, "hedge"},
    RefusalCase{"weight", FIS, with(FIS, "1 0, 1 (1)", "1 0, 1 (0.5)"), 32, "weight is 0.5"},
    RefusalCase{"product", FIS, with(FIS, "AndMethod='min'", "AndMethod='prod'"), 33, "'prod'"},
    RefusalCase{"no_such_term", FIS, with(FIS, "2 1, 2", "3 1, 2"), 33, "has no term 3"},
    RefusalCase{"short_rule", FIS, with(FIS, "2 1, 2 (1)", "2, 2 (1)"), 33, "2 term numbers"},
    RefusalCase{"rule_count", FIS, with(FIS, "NumRules=2", "NumRules=3"), 6, "NumRules=3"},
    RefusalCase{"missing_section", FIS, with(FIS, "[Input2]", "[Input3]"), 1, "[Input2] is missing"},
    RefusalCase{"extra_term", FIS, with(FIS, "MF2='hi'", "MF3='hi'"), 16, "MF3"},
    RefusalCase{"unquoted", FIS, with(FIS, "Name='x'", "Name=x"), 12, "single quotes"},
    RefusalCase{"no_equals", FIS, with(FIS, "NumMFs=1", "NumMFs 1"), 21, "Key=value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Import, NamesBecomeFplNamesWithAWarningEach)
{
    const std::string text =
        "Engine: tank-1\n"
        "InputVariable: temperature_1\n  range: 0 1\n  lock-range: true\n"
        "  term: very_fpl Triangle 0 0 1\n"          // the export's suffix: no warning
        "  term: cold.ish Triangle 0 1 1\n"
        "  term: END Triangle 0 1 1\n"
        "InputVariable: temperature_2\n  range: 0 1\n  lock-range: true\n"
        "  term: 1st Triangle 0 0 1\n"
        "  term: t_fpl Triangle 0 0 1\n"             // not an FLL word: the suffix stays
        "OutputVariable: Korvalin\n  range: 0 1\n  defuzzifier: WeightedAverage\n  default: 0\n"
        "  lock-previous: true\n"
        "  term: s Constant 1\n";
    fuzzy_project p;
    const import_result r = import(text, FLL, p);
    ASSERT_TRUE(r.ok) << r.refusal.reason;
    EXPECT_STREQ(p.projname, "tank_1");
    EXPECT_STREQ(p.eing_name[0], "temperatur");
    EXPECT_STREQ(p.eing_name[1], "temperat_2");
    EXPECT_STREQ(p.ausg_name[0], "Korvalin_");
    EXPECT_STREQ(p.eing_mbf[0][0], "very");
    EXPECT_STREQ(p.eing_mbf[0][1], "cold_is");
    EXPECT_STREQ(p.eing_mbf[0][2], "END_");
    EXPECT_STREQ(p.eing_mbf[1][0], "_1st");
    EXPECT_STREQ(p.eing_mbf[1][1], "t_fpl");
    EXPECT_EQ(warnings_of(r),
              "1: the project \"tank-1\" is named tank_1: letters, digits and _ only\n"
              "2: the input \"temperature_1\" is named temperatur: at most 10 characters\n"
              "6: term \"cold.ish\" of the input \"temperature_1\" is named cold_is: letters, digits and _ only; "
              "at most 7 characters\n"
              "7: term \"END\" of the input \"temperature_1\" is named END_: an FPL keyword\n"
              "8: the input \"temperature_2\" is named temperat_2: at most 10 characters; the name is taken\n"
              "11: term \"1st\" of the input \"temperature_2\" is named _1st: a name cannot begin with a digit\n"
              "13: the output \"Korvalin\" is named Korvalin_: an FPL keyword\n");
}

TEST(Import, FclSuffixIsTakenOffKeywordsInAnyCase)
{
    const std::string text = replaced(with(FCL, "TERM mid", "TERM Cog_fpl"), "z IS mid", "z IS Cog_fpl");
    fuzzy_project p;
    const import_result r = import(text, FCL, p);
    ASSERT_TRUE(r.ok) << r.refusal.reason;
    EXPECT_STREQ(p.eing_mbf[1][0], "Cog");
    EXPECT_EQ(warnings_of(r), "");
}

TEST(Import, FclConclusionsJoinedInEachWay)
{
    const std::string text =
        replaced(replaced(fcl, "y : REAL;", "y : REAL; w : REAL;"), "END_DEFUZZIFY\n",
                 "END_DEFUZZIFY\nDEFUZZIFY w TERM one := 1; METHOD : COGS; DEFAULT := NC; RANGE := (0 .. 1); "
                 "END_DEFUZZIFY\n");
    for (const char* joint : {", ", " AND ", "; "}) {
        fuzzy_project p;
        const import_result r = import(replaced(text, "y IS low;", std::string("y IS low") + joint + "w IS one;"),
                                       FCL, p);
        ASSERT_TRUE(r.ok) << joint << ": " << r.refusal.reason;
        ASSERT_EQ(p.userule, 2);
        EXPECT_EQ(p.usebase[0][MAX_INPUTS], 0) << joint;
        EXPECT_EQ(p.usebase[0][MAX_INPUTS + 1], 0) << joint;
        EXPECT_EQ(p.usebase[1][MAX_INPUTS + 1], -1) << joint;
    }
}

struct ShapeCase {
    const char* name;
    controller_format format;
    std::string term;          // replaces the term mid of z (range 0..10)
    std::vector<float> corners;
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class Shape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shape, BecomesTheTrapezoid)
{
    const ShapeCase& c = GetParam();
    const std::string from = c.format == FLL ? "Trapezoid 2 4 6 8" : c.format == FCL ? "(2, 0) (4, 1) (6, 1) (8, 0)"
                                                                                      : "'trapmf',[2 4 6 8]";
    fuzzy_project p;
    const import_result r = import(with(c.format, from, c.term), c.format, p);
    ASSERT_TRUE(r.ok) << r.refusal.reason;
    EXPECT_EQ(std::vector<float>(p.eing_memb[1][0], p.eing_memb[1][0] + 4), c.corners);
}

INSTANTIATE_TEST_SUITE_P(Terms, Shape, ::testing::Values(
    ShapeCase{"fll_triangle", FLL, "Triangle 1 3 5", {1, 3, 3, 5}},
    ShapeCase{"fll_rectangle", FLL, "Rectangle 2 7", {2, 2, 7, 7}},
    ShapeCase{"fll_height_one", FLL, "Rectangle 2 7 1", {2, 2, 7, 7}},
    ShapeCase{"fll_ramp_up", FLL, "Ramp 2 7", {2, 7, 10, 10}},
    ShapeCase{"fll_ramp_down", FLL, "Ramp 7 2", {0, 0, 2, 7}},
    ShapeCase{"fll_vertical_line", FLL, "Trapezoid 4 4 4 4", {4, 4, 4, 4}},
    ShapeCase{"fcl_left_shoulder", FCL, "(3, 1) (5, 0)", {0, 0, 3, 5}},
    ShapeCase{"fcl_right_shoulder", FCL, "(3, 0) (5, 1)", {3, 5, 10, 10}},
    ShapeCase{"fcl_everywhere", FCL, "(4, 1)", {0, 0, 10, 10}},
    ShapeCase{"fcl_vertical_edges", FCL, "(3, 0) (3, 1) (6, 1) (6, 0)", {3, 3, 6, 6}},
    ShapeCase{"fcl_vertical_line", FCL, "(4, 0) (4, 1) (4, 0)", {4, 4, 4, 4}},
    ShapeCase{"fcl_extra_points", FCL, "(1, 0) (2, 0) (4, 1) (5, 1) (6, 1) (7, 0) (9, 0)", {2, 4, 6, 7}},
    ShapeCase{"fis_triangle", FIS, "'trimf',[1 3 5]", {1, 3, 3, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Import, RulesKeepAnyPremisesAndSeveralConclusions)
{
    const std::string text = with(FLL, "  term: high Constant 100\n",
                                  "  term: high Constant 100\nOutputVariable: w\n  range: 0 1\n"
                                  "  defuzzifier: WeightedAverage Automatic\n  lock-previous: true\n"
                                  "  term: one Constant 1\n") +
                             "  rule: if x is any then y is high and w is one\n"
                             "  rule: if ( x is hi ) and ( z is any ) then w is one with 1.0\n"
                             "  rule: if then w is one\n";
    fuzzy_project p;
    const import_result r = import(text, FLL, p);
    ASSERT_TRUE(r.ok) << r.refusal.reason;
    ASSERT_EQ(p.userule, 5);
    const std::vector<int> any_rule{p.usebase[2][0], p.usebase[2][1], p.usebase[2][MAX_INPUTS],
                                    p.usebase[2][MAX_INPUTS + 1]};
    EXPECT_EQ(any_rule, (std::vector<int>{-1, -1, 1, 0}));
    const std::vector<int> bracketed{p.usebase[3][0], p.usebase[3][1], p.usebase[3][MAX_INPUTS],
                                     p.usebase[3][MAX_INPUTS + 1]};
    EXPECT_EQ(bracketed, (std::vector<int>{1, -1, -1, 0}));
    const std::vector<int> no_premise{p.usebase[4][0], p.usebase[4][1], p.usebase[4][MAX_INPUTS],
                                      p.usebase[4][MAX_INPUTS + 1]};
    EXPECT_EQ(no_premise, (std::vector<int>{-1, -1, -1, 0}));
}

TEST(Import, FisRuleWithoutPremiseFiresAlwaysAndOneWithoutConclusionIsLeftOut)
{
    std::string text = with(FIS, "NumRules=2", "NumRules=4") + "0 0, 2 (1) : 1\n1 1, 0 (1) : 1\n";
    fuzzy_project p;
    const import_result r = import(text, FIS, p);
    ASSERT_TRUE(r.ok) << r.refusal.reason;
    ASSERT_EQ(p.userule, 3);
    EXPECT_EQ(p.usebase[2][0], -1);
    EXPECT_EQ(p.usebase[2][1], -1);
    EXPECT_EQ(p.usebase[2][MAX_INPUTS], 1);
    EXPECT_NE(warnings_of(r).find("35: the rule concludes nothing and is left out\n"), std::string::npos)
        << warnings_of(r);
}

TEST(Import, SeveralRuleBlocksAddUpAndADisabledOneIsLeftOut)
{
    const std::string text = fll + "RuleBlock: more\n  conjunction: Minimum\n  rule: if z is mid then y is low\n"
                                   "RuleBlock: off\n  enabled: false\n  rule: if z is mid then y is high\n";
    fuzzy_project p;
    const import_result r = import(text, FLL, p);
    ASSERT_TRUE(r.ok) << r.refusal.reason;
    EXPECT_EQ(p.userule, 3);
    EXPECT_EQ(warnings_of(r), "26: the rule block \"off\" is disabled: its 1 rules are left out\n");
}

TEST(Import, MamdaniOutputsWithSingletonsSitAtTheCentroids)
{
    // The second term reaches past the range; its centroid is that of the part within.
    const std::string text = with(FIS, "'sugeno'", "'mamdani'");
    std::string mamdani = text;
    mamdani.replace(mamdani.find("'constant',[0]"), 14, "'trimf',[0 0 30]");
    mamdani.replace(mamdani.find("'constant',[100]"), 16, "'trapmf',[50 100 150 150]");
    fuzzy_project p;
    ASSERT_FALSE(import(mamdani, FIS, p).ok);
    const import_result r = import(mamdani, FIS, p, true);
    ASSERT_TRUE(r.ok) << r.refusal.reason;
    EXPECT_EQ(p.ausg_memb[0][0], 10.0f);
    // Within 0..100 the second term is the ramp from 50 to 100: centroid 83.33.
    EXPECT_NEAR(p.ausg_memb[0][1], 250.0f / 3, 0.06);
    const std::string w = warnings_of(r);
    EXPECT_NE(w.find("28: term \"low\" of the output \"y\", a trimf, becomes a singleton at its centroid 10\n"),
              std::string::npos)
        << w;
    EXPECT_NE(w.find("29: term \"high\" of the output \"y\", a trapmf, becomes a singleton at its centroid 83.3"),
              std::string::npos)
        << w;

    std::string outside = mamdani;
    outside.replace(outside.find("[0 0 30]"), 8, "[200 210 220]");
    const import_result none = import(outside, FIS, p, true);
    ASSERT_FALSE(none.ok);
    EXPECT_EQ(none.refusal.line, 28);
    EXPECT_NE(none.refusal.reason.find("no area within the range 0 .. 100"), std::string::npos);
}

struct WarningCase {
    const char* name;
    controller_format format;
    std::string text;
    std::string warning;
};

void PrintTo(const WarningCase& c, std::ostream* os)
{
    *os << c.name;
}

class Warning : public ::testing::TestWithParam<WarningCase> {};

TEST_P(Warning, IsTheOnlyOne)
{
    const WarningCase& c = GetParam();
    fuzzy_project p;
    const import_result r = import(c.text, c.format, p);
    ASSERT_TRUE(r.ok) << r.refusal.reason;
    EXPECT_EQ(warnings_of(r), c.warning);
}

INSTANTIATE_TEST_SUITE_P(Changes, Warning, ::testing::Values(
    WarningCase{"rounded_corner", FLL, with(FLL, "Trapezoid 2 4 6 8", "Trapezoid 2 4.126 6 8"),
                "10: the corners 2 4.126 6 8 of term \"mid\" of the input \"z\" are stored as 2 4.13 6 8 "
                "(FPL keeps 2 decimals for the range 0 .. 10)\n"},
    WarningCase{"rounded_singleton", FLL, with(FLL, "Constant 0\n", "Constant 50.33\n"),
                "16: the singleton 50.33 of term \"low\" of the output \"y\" is stored as 50.3 "
                "(FPL keeps 1 decimal for the range 0 .. 100)\n"},
    WarningCase{"widened", FLL, with(FLL, "Trapezoid 2 4 6 8", "Trapezoid 2 4 6 12"),
                "7: the range 0 .. 10 of the input \"z\" becomes 0 .. 12 to hold its terms; values are taken at "
                "the nearest limit of it\n"},
    WarningCase{"unlocked", FLL, with(FLL, "  lock-range: true\n  term: lo", "  lock-range: false\n  term: lo"),
                "5: term \"lo\" of the input \"x\": below 0 it keeps the degree 1 it has there; the source gives 0\n"
                "6: term \"hi\" of the input \"x\": above 10 it keeps the degree 1 it has there; the source gives 0\n"},
    WarningCase{"unlocked_ramps", FLL,
                with(FLL, "  lock-range: true\n  term: lo Triangle 0 0 10\n  term: hi Triangle 0 10 10\n",
                     "  term: lo Ramp 10 0\n  term: hi Ramp 0 10\n"),
                ""},
    WarningCase{"fll_no_previous", FLL, with(FLL, "lock-previous: true", "lock-previous: false"),
                "15: output \"y\": where no rule fires it keeps its last value (0 at first); the source gives its "
                "default 0 there\n"},
    WarningCase{"fll_default", FLL, with(FLL, "default: 0", "default: nan"),
                "15: output \"y\": it is 0 until a rule first fires; the source gives its default nan until then\n"},
    WarningCase{"fcl_default", FCL, with(FCL, "DEFAULT := NC;", "DEFAULT := 5;"),
                "16: output \"y\": where no rule fires it keeps its last value (0 at first); the source gives its "
                "DEFAULT 5 there\n"},
    WarningCase{"fcl_default_then_last", FCL, with(FCL, "DEFAULT := NC;", "DEFAULT := 0 | NC;"), ""},
    WarningCase{"fcl_accumulation", FCL, with(FCL, "AND : MIN;", "AND : MIN; ACCU : MAX;"),
                "20: ACCU MAX: every rule's contribution is added, as ACCU NSUM does\n"},
    WarningCase{"fcl_jump_at_the_limit", FCL, with(FCL, "(0, 0) (10, 1)", "(0, 0) (0, 1)"),
                "6: term \"hi\" of the input \"x\": below 0 it keeps the degree 1 it has there; the source gives 0\n"},
    WarningCase{"fcl_type", FCL, with(FCL, "z : REAL;", "z : INT;"),
                "2: the variable \"z\" of type INT is held as REAL\n"},
    WarningCase{"fcl_forms", FCL,
                with(FCL, "  RULE 2 : IF x IS hi AND z IS mid THEN y IS high;\n",
                     "  // a comment\n  RULE 2 : if (x is hi) and (z is mid) then y is high; /* and\n"
                     "  another */ RULE 3 : IF x IS lo THEN y IS low WITH 1.0;\n"),
                ""},
    WarningCase{"fis_unknown_key", FIS, with(FIS, "OrMethod='max'", "OrMethod='max'\nDisplay='on'"),
                "9: the key Display of [System] is left out\n"
                "16: term \"lo\" of the input \"x\": below 0 it keeps the degree 1 it has there; the source gives 0\n"
                "17: term \"hi\" of the input \"x\": above 10 it keeps the degree 1 it has there; the source gives 0\n"
                "26: output \"y\": where no rule fires it keeps its last value (0 at first); the source gives no "
                "value there\n"}),
    [](const auto& info) { return std::string(info.param.name); });

class ImportCommand : public ::testing::Test {
protected:
    TempDir dir;
    std::string out = dir.path("OUT.FPL");
};

TEST_F(ImportCommand, WritesTheProjectAndItsWarnings)
{
    const std::string in = dir.path("mixer.FIS");
    write_file(in, fis);
    RunResult r = run_fpl({"import", in, out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1),
              in + ":25: warning: output \"y\": where no rule fires it keeps its last value (0 at first); the source "
                   "gives no value there\n");
    RunResult check = run_fpl({"check", out});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.err, "");
    RunResult eval = run_fpl({"eval", out}, "0 5\n10 5\n");
    EXPECT_EQ(eval.out, "0\n100\n");
}

TEST_F(ImportCommand, FromNamesTheFormatWhateverTheName)
{
    const std::string in = dir.path("mixer.txt");
    write_file(in, fcl);
    EXPECT_EQ(run_fpl({"import", in, out}).status, 2);
    RunResult r = run_fpl({"import", "--from=fcl", in, out});
    EXPECT_EQ(r.status, 0) << r.err;
    RunResult wrong = run_fpl({"import", in, "--from", "fll", out});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.err.rfind(in + ":1: expected \"key: value\"", 0), 0u) << wrong.err;
}

TEST_F(ImportCommand, RefusalLeavesTheTargetAlone)
{
    const std::string in = dir.path("bad.fll");
    write_file(in, with(FLL, "hi and z", "hi or z"));
    write_file(out, "old text");
    RunResult r = run_fpl({"import", in, out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, in + ":22: \"or\" in the rule: the workbench joins premises with \"and\" only\n");
    EXPECT_EQ(read_file(out), "old text");
}

TEST_F(ImportCommand, UnreadableInputIsStatusTwo)
{
    RunResult missing = run_fpl({"import", dir.path("none.fll"), out});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.fll: No such file or directory"), std::string::npos) << missing.err;
    const std::string directory = dir.path("dir.fis");
    std::filesystem::create_directory(directory);
    EXPECT_EQ(run_fpl({"import", directory, out}).status, 2);
    const std::string big = dir.path("big.fll");
    write_file(big, std::string(IMPORT_FILE_LIMIT + 1, '#'));
    RunResult large = run_fpl({"import", big, out});
    EXPECT_EQ(large.status, 2);
    EXPECT_NE(large.err.find("larger than 1024 KB"), std::string::npos) << large.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(ImportCommand, NamelessControllerIsNamedAfterTheTarget)
{
    const std::string in = dir.path("a.fll");
    write_file(in, with(FLL, "Engine: mixer", "Engine:"));
    ASSERT_EQ(run_fpl({"import", in, dir.path("Tank-2.FPL")}).status, 0);
    EXPECT_EQ(read_file(dir.path("Tank-2.FPL")).rfind("PROJECT Tank_2\r\n", 0), 0u);
}

}  // namespace
