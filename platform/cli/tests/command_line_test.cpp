// The one argument convention: both forms of a value, "--" ending the
// options, operands anywhere, and errors that name what was wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace {

const std::vector<cli::Option> options = {{"lines", true}, {"rules"}, {"out", true, 'o'}, {"verbose", false, 'v'}};

struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> given;  // name, value
    std::vector<std::string> operands;
    std::string error;  // "" when the line is good
};

class ParseTest : public ::testing::TestWithParam<Case> {};

TEST_P(ParseTest, OptionsOperandsAndErrors)
{
    const Case& c = GetParam();
    std::vector<std::string> words = {"prog"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    cli::CommandLine line;
    std::string error;
    const bool ok = cli::parse(static_cast<int>(words.size()), argv.data(), options, line, error);
    EXPECT_EQ(ok, c.error.empty()) << error;
    EXPECT_EQ(error, c.error);
    if (!ok)
        return;
    std::vector<std::pair<std::string, std::string>> given;
    for (const cli::Given& g : line.options) given.emplace_back(g.name, g.value);
    EXPECT_EQ(given, c.given);
    EXPECT_EQ(line.operands, c.operands);
}

INSTANTIATE_TEST_SUITE_P(Lines, ParseTest, ::testing::Values(
    Case{{"print", "F", "--lines", "40"}, {{"lines", "40"}}, {"print", "F"}, ""},
    Case{{"--lines=40", "print", "F"}, {{"lines", "40"}}, {"print", "F"}, ""},
    Case{{"-o", "x.png", "-v", "a"}, {{"out", "x.png"}, {"verbose", ""}}, {"a"}, ""},
    Case{{"-ox.png"}, {{"out", "x.png"}}, {}, ""},
    Case{{"--out", "-", "a"}, {{"out", "-"}}, {"a"}, ""},  // a value may start with "-"
    Case{{"a", "--", "--rules", "-v"}, {}, {"a", "--rules", "-v"}, ""},
    Case{{"fk", "-20", "-0.5", "--out", "-1", "-.5"}, {{"out", "-1"}}, {"fk", "-20", "-0.5", "-.5"}, ""},
    Case{{"--bogus"}, {}, {}, "unknown option --bogus"},
    Case{{"--bogus=1"}, {}, {}, "unknown option --bogus"},
    Case{{"-x"}, {}, {}, "unknown option -x"},
    Case{{"--rule"}, {}, {}, "unknown option --rule"},  // no abbreviations
    Case{{"--li", "40"}, {}, {}, "unknown option --li"},
    Case{{"F", "--lines"}, {}, {}, "option --lines needs a value"},
    Case{{"-o"}, {}, {}, "option -o needs a value"},
    Case{{"--rules=yes"}, {}, {}, "option --rules takes no value"}));

TEST(Parse, HelpVersionAndLastValueWins)
{
    char prog[] = "prog", h[] = "-h", version[] = "--version", l1[] = "--lines=1", l2[] = "--lines=2";
    char* argv[] = {prog, h, version, l1, l2, nullptr};
    cli::CommandLine line;
    std::string error;
    ASSERT_TRUE(cli::parse(5, argv, options, line, error)) << error;
    EXPECT_TRUE(line.help);
    EXPECT_TRUE(line.version);
    EXPECT_EQ(line.value("lines"), "2");
    EXPECT_EQ(line.value("out", "none"), "none");
    EXPECT_FALSE(line.has("rules"));
    EXPECT_FALSE(cli::only(line, {"out"}, "check", error));
    EXPECT_EQ(error, "option --lines does not go with check");
}

TEST(Values, IntegersAndNumbersNameTheOption)
{
    long n = 0;
    double x = 0;
    std::string error;
    EXPECT_TRUE(cli::integer({"lines", "80"}, 30, 80, n, error));
    EXPECT_EQ(n, 80);
    for (const char* bad : {"81", "6x", "", "99999999999999999999"}) {
        EXPECT_FALSE(cli::integer({"lines", bad}, 30, 80, n, error)) << bad;
        EXPECT_EQ(error, std::string("option --lines: \"") + bad + "\" is not a whole number of 30..80");
    }
    EXPECT_TRUE(cli::number({"time", "1.5e0"}, x, error));
    EXPECT_EQ(x, 1.5);
    for (const char* bad : {"nan", "inf", "1e999", "1,5"})
        EXPECT_FALSE(cli::number({"time", bad}, x, error)) << bad;
    EXPECT_EQ(cli::version_text("fpl").rfind("fpl ", 0), 0u);
}

}  // namespace
