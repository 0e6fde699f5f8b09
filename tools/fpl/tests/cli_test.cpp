// fpl check, write, print and the command line itself.
#include <filesystem>
#include <gtest/gtest.h>

#include "run_program.h"

namespace {

const std::string two_inputs =
    "PROJECT t\n"
    "VAR a MIN 0 MAX 10 MEMBER lo POINTS 0,1 10,0 END MEMBER hi POINTS 0,0 10,1 END END\n"
    "VAR y MIN 0 MAX 100 MEMBER zero POINTS 0 END MEMBER full POINTS 100 END END\n"
    "FUZZY f\n"
    " RULE r1 IF a IS lo THEN y = zero END\n"
    " RULE r2 IF a IS hi THEN y = full END\n"
    "END\n"
    "CONNECT FROM a TO f END\n"
    "CONNECT FROM f TO y END\n"
    "END\n";

struct CheckCase {
    const char* name;
    std::string text;
    int status;
    std::string message;   // expected on stderr ("" for none)
};

void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class CheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckTest, ExitStatusAndMessage)
{
    const CheckCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.path("T.FPL");
    write_file(file, c.text);
    RunResult r = run_fpl({"check", file}, "", {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.message.empty())
        EXPECT_EQ(r.err, "");
    else
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

const std::string box_header =
    "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500 FPL-WARNING "
    "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500";

INSTANTIATE_TEST_SUITE_P(Files, CheckTest, ::testing::Values(
    CheckCase{"good", two_inputs, 0, ""},
    CheckCase{"keyword_run_on", "PROJECT t\n  VARX a\nEND\n", 1,
              "FPL-FAULT in line    2\nIncorrect or missing control word\n"},
    CheckCase{"missing_end", "PROJECT t\n  OPTIONS x END\n", 1, "FPL-FAULT in line    2\nInterlieve fault\n"},
    CheckCase{"unknown_rule_term",
              "PROJECT t VAR a MEMBER lo POINTS 0,1 END END\nFUZZY f RULE r IF a IS mid THEN END END\n"
              "CONNECT FROM a TO f END END\n",
              1, "FPL-FAULT in line    2\nUndef. membership function in rule\n"},
    CheckCase{"warning_box",
              "PROJECT t\nFUZZY f END\nCONNECT FROM a TO f END\nVAR a\n TYPE int\n MAP x y\n END\n"
              "CONNECT FROM f TO y END\nEND\n",
              0, box_header + "\nLine    5: TYPE is not FLOAT   \nLine    6: MAP command         \n"},
    CheckCase{"binary", std::string("PROJECT \x01\x02\0\xff", 13), 1, "FPL-FAULT in line    1\n"},
    CheckCase{"minimum_not_below_maximum", "PROJECT t FUZZY f END\nVAR a MIN 5\nMAX 1\nEND\nCONNECT FROM a TO f END END\n",
              1, "FPL-FAULT in line    4\nFault in range limits (Min,Max,Points)\n"},
    CheckCase{"no_variables", "PROJECT empty END\n", 1, "System not loaded!\n"},
    CheckCase{"no_output", "PROJECT t FUZZY f END CONNECT FROM a TO f END END\n", 1, "System not loaded!\n"},
    CheckCase{"empty", "", 1, "System not loaded!\n"},
    CheckCase{"nul_bytes", std::string(1000, '\0'), 1, "System not loaded!\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Check, MissingFileIsStatusTwoWithTheFileFault)
{
    RunResult r = run_fpl({"check", "/nonexistent/NOPE.FPL"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("The file does not exist or\nFault during loading from disc!\n"
                         "File:  < /nonexistent/NOPE.FPL >"),
              std::string::npos)
        << r.err;
}

TEST(Check, DirectoryCannotBeRead)
{
    TempDir dir;
    RunResult r = run_fpl({"check", dir.path("")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Fault during loading from disc!"), std::string::npos) << r.err;
}

TEST(Check, WarningHeaderKeepsByte196OutsideUtf8)
{
    TempDir dir;
    const std::string file = dir.path("W.FPL");
    write_file(file, "PROJECT t FUZZY f END CONNECT FROM a TO f END CONNECT FROM f TO y END VAR a\n TYPE int\n END END\n");
    RunResult r = run_fpl({"check", file}, "", {"LC_ALL=C"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.rfind(std::string(10, '\xc4') + " FPL-WARNING " + std::string(9, '\xc4'), 0), 0u)
        << r.err;
}

TEST(Check, SampleProjectsReadClean)
{
    for (const std::string& sample : sample_projects()) {
        RunResult r = run_fpl({"check", sample});
        EXPECT_EQ(r.status, 0) << sample << "\n" << r.err;
        EXPECT_EQ(r.err, "") << sample;
    }
}

TEST(Write, WorkbenchLayoutSamplesAreWrittenByteForByte)
{
    TempDir dir;
    for (const char* name : {"SMALL.FPL", "FULL.FPL"}) {
        const std::string in = std::string("assets/projects/") + name;
        const std::string out = dir.path(name);
        RunResult r = run_fpl({"write", in, out});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_file(out), read_file(in)) << name;
    }
}

TEST(Write, WhatIsWrittenReadsBack)
{
    // Files that read, whose projects were once written so that they did not.
    const struct { const char* name; std::string variables; } cases[] = {
        {"narrow output, singleton at 0", "VAR a MAX 1 END VAR y MIN -0.005 MAX 0.005 MEMBER zero POINTS 0 END END"},
        {"singleton on the highest maximum", "VAR a MAX 1 END VAR y MIN 0 MAX 1006000 MEMBER top POINTS 1006000 END END"},
        {"small corners", "VAR a MIN -0.001 MAX 0.001 MEMBER m POINTS -0.00005,0 0,1 0.000005,0 END END VAR y MAX 1 END"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string in = dir.path("IN.FPL");
        const std::string out = dir.path("OUT.FPL");
        write_file(in, std::string("PROJECT t FUZZY f END\n") + c.variables +
                           "\nCONNECT FROM a TO f END CONNECT FROM f TO y END END\n");
        ASSERT_EQ(run_fpl({"check", in}).status, 0) << c.name;
        RunResult w = run_fpl({"write", in, out});
        ASSERT_EQ(w.status, 0) << c.name << "\n" << w.err;
        RunResult check = run_fpl({"check", out});
        EXPECT_EQ(check.status, 0) << c.name << "\n" << check.err << read_file(out);
    }
}

TEST(Write, FailuresAreReported)
{
    TempDir dir;
    const std::string empty = dir.path("EMPTY.FPL");
    write_file(empty, "PROJECT empty END\n");
    RunResult no_project = run_fpl({"write", empty, dir.path("OUT.FPL")});
    EXPECT_EQ(no_project.status, 1);
    EXPECT_NE(no_project.err.find("System not loaded!"), std::string::npos) << no_project.err;

    RunResult no_disc = run_fpl({"write", "assets/projects/SMALL.FPL", dir.path("no/such/dir/X.FPL")});
    EXPECT_EQ(no_disc.status, 1);
    EXPECT_NE(no_disc.err.find("Fault during storage\non disc!"), std::string::npos) << no_disc.err;

    RunResult no_input = run_fpl({"write", dir.path("MISSING.FPL"), dir.path("OUT.FPL")});
    EXPECT_EQ(no_input.status, 2);
}

// fpl with args under a shell line that sets up its output or limits.
RunResult run_fpl_in_shell(const std::string& setup, const std::vector<std::string>& args,
                           const std::string& input = "")
{
    const char* bin = std::getenv("KORV_BIN");
    std::vector<std::string> words = {"-c", setup + "; exec \"$0\" \"$@\"", std::string(bin ? bin : "build/bin") + "/fpl"};
    words.insert(words.end(), args.begin(), args.end());
    return run_program("/bin/sh", words, input);
}

TEST(Output, AFailedWriteOfTheOutputIsAFault)
{
    const std::vector<std::string> commands[] = {{"print", "assets/projects/FULL.FPL"},
                                                 {"export", "--fll", "assets/projects/FULL.FPL"},
                                                 {"export", "--fcl", "assets/projects/FULL.FPL"},
                                                 {"eval", "assets/projects/SMALL.FPL"},
                                                 {"--help"}};
    for (const auto& args : commands) {
        RunResult r = run_fpl_in_shell("exec >/dev/full", args, "0 0\n1 1\n");
        EXPECT_EQ(r.status, 1) << args[0] << " " << args.back();
        EXPECT_NE(r.err.find("fpl: cannot write the output: No space left on device"), std::string::npos) << r.err;
    }
}

TEST(Write, ASizeLimitLeavesTheFileAsItWas)
{
    TempDir dir;
    const std::string file = dir.path("P.FPL");
    const std::string original = read_file("assets/projects/FULL.FPL");
    write_file(file, original);
    // The limit is in blocks of 512 or 1024 bytes, far below the project's size.
    RunResult r = run_fpl_in_shell("ulimit -f 4", {"write", file, file});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Fault during storage\non disc!"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(file), original);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path("")))
        ++entries;
    EXPECT_EQ(entries, 1) << "a temporary was left behind";
}

// Lines of each page of a listing (pages end with a form feed).
std::vector<int> page_lengths(const std::string& listing)
{
    std::vector<int> pages{0};
    for (char c : listing) {
        if (c == '\n')
            ++pages.back();
        else if (c == '\f')
            pages.push_back(0);
    }
    if (pages.back() == 0)
        pages.pop_back();
    return pages;
}

TEST(Print, PagesKeepTheirLineBudget)
{
    for (int lines : {30, 47, 65, 80}) {
        RunResult r = run_fpl({"print", "assets/projects/FULL.FPL", "--lines", std::to_string(lines)});
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<int> pages = page_lengths(r.out);
        EXPECT_GE(pages.size(), 2u);
        for (int n : pages)
            EXPECT_LE(n, lines) << "page budget " << lines;
        EXPECT_EQ(r.out.back(), '\f');
    }
    RunResult standard = run_fpl({"print", "assets/projects/FULL.FPL"});
    RunResult sixty_five = run_fpl({"print", "--lines=65", "assets/projects/FULL.FPL"});
    EXPECT_EQ(standard.out, sixty_five.out);
    EXPECT_NE(standard.out.find("Input:   SteamPress [ 0.00, 16.00]"), std::string::npos);
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << c.name;
}

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageTest, GivesUsageAndStatusTwo)
{
    RunResult r = run_fpl(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage: fpl"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(BadCommandLines, UsageTest, ::testing::Values(
    UsageCase{"nothing", {}},
    UsageCase{"unknown_command", {"run", "assets/projects/SMALL.FPL"}},
    UsageCase{"unknown_option", {"check", "--strict", "assets/projects/SMALL.FPL"}},
    UsageCase{"check_without_file", {"check"}},
    UsageCase{"check_two_files", {"check", "a", "b"}},
    UsageCase{"eval_unknown_option", {"eval", "assets/projects/SMALL.FPL", "--rule"}},
    UsageCase{"write_one_file", {"write", "assets/projects/SMALL.FPL"}},
    UsageCase{"print_29_lines", {"print", "assets/projects/SMALL.FPL", "--lines", "29"}},
    UsageCase{"print_81_lines", {"print", "assets/projects/SMALL.FPL", "--lines", "81"}},
    UsageCase{"print_lines_not_a_number", {"print", "assets/projects/SMALL.FPL", "--lines", "6x"}},
    UsageCase{"print_lines_missing", {"print", "assets/projects/SMALL.FPL", "--lines"}},
    UsageCase{"import_one_file", {"import", "a.fll"}},
    UsageCase{"import_unknown_format", {"import", "a.fll", "OUT.FPL", "--from", "fuzzy"}},
    UsageCase{"import_from_missing", {"import", "a.fll", "OUT.FPL", "--from"}},
    UsageCase{"import_no_extension", {"import", "a.txt", "OUT.FPL"}},
    UsageCase{"import_unknown_option", {"import", "a.fll", "OUT.FPL", "--mamdani"}},
    UsageCase{"export_without_format", {"export", "assets/projects/SMALL.FPL"}},
    UsageCase{"export_two_formats", {"export", "--fll", "--fcl", "assets/projects/SMALL.FPL"}},
    UsageCase{"export_unknown_format", {"export", "--fis", "assets/projects/SMALL.FPL"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Usage, HelpAndVersion)
{
    RunResult help = run_fpl({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("fpl export --fcl FILE"), std::string::npos);
    RunResult version = run_fpl({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("fpl ", 0), 0u);
}

}  // namespace

namespace {

// Whatever the reader's fuzzer kept: every file is read or refused, never a crash.
TEST(Check, FuzzCorpusIsReadOrRefused)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator("fuzz/corpus/upread_fpl")) {
        RunResult r = run_fpl({"check", entry.path().string()});
        EXPECT_TRUE(r.status == 0 || r.status == 1) << entry.path() << ": " << r.status << "\n" << r.err;
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
