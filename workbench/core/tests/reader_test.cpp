/*
 * Feeds FPL project texts to the reader and checks the filled fuzzy_project, the result code and
 * the reported line numbers. The texts are built as edits of one valid project or assembled from
 * small pieces, then pass through a temporary file into upread_fpl, which parses but leaves open
 * range ends for complete_ranges. Further down, the lexer functions are called directly on line
 * buffers, and read_fpl is run on a named file with its message boxes recorded. Expected line
 * numbers depend on the exact line layout of the base text, so adding or removing a line there
 * shifts them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "fpl_lexer.h"
#include "fpl_reader.h"
#include "test_support.h"

namespace {

// Result and reports of one read. A result of 0 means success, a positive one is the number of
// warnings, and otherwise it is an error code. Slot 0 of lines belongs to an error; warnings
// occupy slots 1 to FPL_MAX_WARNINGS, hence the one extra element.
struct Parsed {
    int result;
    int lines[FPL_MAX_WARNINGS + 1];
    int codes[FPL_MAX_WARNINGS + 1];
};

// Writes by size and not up to a terminator, so texts with embedded NUL bytes arrive whole. The
// stream is handed over positioned behind the written text, which means upread_fpl itself has to
// go back to the start. The project is filled in place and is not cleared here.
Parsed parse(const std::string& text, fuzzy_project& p)
{
    Parsed r{};
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    r.result = upread_fpl(f, r.lines, r.codes, p);
    std::fclose(f);
    return r;
}

// A small valid project; tests change one piece of it.
const std::string base =
    "PROJECT t\n"                                   // 1
    "  VAR a\n"                                     // 2
    "    MIN 0\n"                                   // 3
    "    MAX 10\n"                                  // 4
    "    MEMBER lo POINTS 0,1 5,0 END\n"            // 5
    "    MEMBER hi POINTS 5,0 10,1 END\n"           // 6
    "  END\n"                                       // 7
    "  VAR y MAX 5\n"                               // 8
    "    MEMBER s POINTS 3 END\n"                   // 9
    "  END\n"                                       // 10
    "  FUZZY f\n"                                   // 11
    "    RULE r1 IF (a IS lo) THEN y = s END\n"     // 12
    "  END\n"                                       // 13
    "  CONNECT FROM a TO f END\n"                   // 14
    "  CONNECT FROM f TO y END\n"                   // 15
    "END\n";                                        // 16

// Edits a copy of base, and only at the first occurrence of the searched text. Two edits therefore
// can't be combined by calling this twice; the results have to be spliced. If the text isn't
// found, the expectation reports it and the replace then throws out_of_range. Later lines keep
// their numbers as long as both strings hold the same number of line feeds.
std::string replaced(const std::string& what, const std::string& with)
{
    std::string s = base;
    const auto at = s.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    s.replace(at, what.size(), with);
    return s;
}

// A project whose one input c has the VAR block body given, on line 3; its
// END is on line 4. The output has no VAR block, so it gets -1..1.
std::string one_input(const std::string& body)
{
    return "PROJECT t FUZZY f END\n"
           "VAR c\n" +
           body + "\n"
           "END\n"
           "CONNECT FROM c TO f END CONNECT FROM f TO y END\n"
           "END\n";
}

// A count of zero or less gives an empty string.
std::string repeated(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

}

TEST(FplReader, BaseProject)
{
    fuzzy_project p{};
    const Parsed r = parse(base, p);
    ASSERT_EQ(r.result, 0) << "line " << r.lines[0];
    EXPECT_STREQ(p.projname, "t");
    ASSERT_EQ(p.useinp, 1);
    ASSERT_EQ(p.useout, 1);
    ASSERT_EQ(p.userule, 1);
    EXPECT_EQ(p.gri[0][0], 0.0f);
    EXPECT_EQ(p.gri[0][1], 10.0f);
    EXPECT_EQ(p.usembi[0], 2);
    // Input functions are stored as the x positions of four corners: start of rise, start and end
    // of the top, end of fall. The points 0,1 5,0 begin at full degree, so the first three corners
    // coincide at 0 and the last is 5. The points 5,0 10,1 rise from 5 and stay at the top, giving
    // 5, 10, 10, 10.
    const float lo[4] = {0, 0, 0, 5}, hi[4] = {5, 10, 10, 10};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.eing_memb[0][0][i], lo[i]);
        EXPECT_EQ(p.eing_memb[0][1][i], hi[i]);
    }
    EXPECT_EQ(p.ausg_memb[0][0], 3.0f);
    // A rule's row holds one function index per input, followed from MAX_INPUTS on by one per
    // output. Rule r1 uses lo, index 0, and s, also index 0. An input the rule doesn't mention
    // holds -1, since 0 is a valid index.
    EXPECT_EQ(p.usebase[0][0], 0);
    EXPECT_EQ(p.usebase[0][MAX_INPUTS], 0);
    EXPECT_EQ(p.usebase[0][1], -1);
    // No MIN: completion makes the range reach the singleton.
    EXPECT_EQ(p.gro[0][0], 1.0e10f);
    // Before this call 1.0e10 marks a minimum that no statement has set. Code that uses the ranges
    // must run after completion, or it would compute with that marker.
    complete_ranges(p);
    EXPECT_EQ(p.gro[0][0], 3.0f);
    EXPECT_EQ(p.gro[0][1], 5.0f);
}

// One faulty text with its expected error code and the line, counted from 1, on which the reader
// reports it. The first field only labels a failure message.
struct ErrorCase {
    const char* what;
    std::string text;
    int code;
    int line;
};

TEST(FplReader, ErrorsWithTheirLines)
{
    const std::string eleven_inputs = "PROJECT t FUZZY f END\n" +
        repeated("CONNECT FROM v TO f END\n", 11) + "END\n";
    const std::string fifty_one_rules = replaced("    RULE r1 IF (a IS lo) THEN y = s END\n",
                                                 repeated("    RULE r END\n", 51));
    const ErrorCase cases[] = {
        {"keyword followed by a name character", replaced("  VAR a\n", "  VARX a\n"), FPL_KEYWORD, 2},
        {"unknown word at top level", "hello\n", FPL_KEYWORD, 1},
        {"name beginning with a digit", replaced("VAR a", "VAR 1a"), FPL_KEYWORD, 2},
        {"eleventh input", eleven_inputs, FPL_TOO_MANY_VARS, 12},
        {"fifth output", "PROJECT t FUZZY f END\n" + repeated("CONNECT FROM f TO v END\n", 5) + "END\n",
         FPL_TOO_MANY_VARS, 6},
        {"second FUZZY", replaced("  CONNECT FROM a", "  FUZZY g END\n  CONNECT FROM a"), FPL_TWO_FUZZY, 14},
        {"CONNECT between two variables", replaced("FROM a TO f", "FROM a TO y"), FPL_NO_FUZZY, 14},
        {"CONNECT from the block to itself", replaced("FROM a TO f", "FROM f TO f"), FPL_NO_FUZZY, 14},
        {"CONNECT before FUZZY", "PROJECT t\nCONNECT FROM a TO f END\nFUZZY f END\nEND\n", FPL_NO_FUZZY, 2},
        {"missing END", base.substr(0, base.size() - 4), FPL_NESTING, 15},
        {"VAR not connected", replaced("  VAR y", "  VAR z"), FPL_UNKNOWN_VAR, 8},
        {"eighth member", replaced("    MEMBER hi", repeated("    MEMBER m POINTS 1,1 END\n", 7) + "    MEMBER hi"),
         FPL_TOO_MANY_MBF, 12},
        {"member without points", replaced("MEMBER s POINTS 3 END", "MEMBER s END"), FPL_POINTS, 9},
        {"POINTS directly followed by END", replaced("POINTS 3 END", "POINTS END"), FPL_POINTS, 9},
        {"a word in a point list", replaced("POINTS 0,1 5,0 END", "POINTS 0,1 x 5,0 END"), FPL_POINTS, 5},
        {"ten numbers", replaced("POINTS 3 END", "POINTS 1 2 3 4 5 6 7 8 9 10 END"), FPL_POINTS, 9},
        {"odd count for an input", replaced("POINTS 0,1 5,0 END", "POINTS 0,1 5 END"), FPL_POINTS, 5},
        {"degree other than 0 or 1", replaced("POINTS 0,1 5,0 END", "POINTS 0,1 5,0.5 END"), FPL_POINTS, 5},
        {"shape not accepted", replaced("POINTS 0,1 5,0 END", "POINTS 0,0 5,0 END"), FPL_POINTS, 5},
        {"corners out of order", replaced("POINTS 0,1 5,0 END", "POINTS 5,1 0,0 END"), FPL_POINTS, 5},
        {"output with two numbers", replaced("POINTS 3 END", "POINTS 3 4 END"), FPL_POINTS, 9},
        {"output rectangle with degree 0", replaced("POINTS 3 END", "POINTS 2,1 4,0 END"), FPL_POINTS, 9},
        {"51st rule", fifty_one_rules, FPL_TOO_MANY_RULES, 62},
        {"undefined input in a premise", replaced("IF (a IS", "IF (b IS"), FPL_RULE_VAR, 12},
        {"undefined output in a conclusion", replaced("THEN y =", "THEN z ="), FPL_RULE_VAR, 12},
        {"undefined input function", replaced("(a IS lo)", "(a IS mid)"), FPL_RULE_MBF, 12},
        {"undefined output function", replaced("y = s", "y = t"), FPL_RULE_MBF, 12},
        {"MAX 1006001", replaced("MAX 10\n", "MAX 1006001\n"), FPL_RANGE, 4},
        {"MIN -106001", replaced("MIN 0\n", "MIN -106001\n"), FPL_RANGE, 3},
        {"MAX 1e999", replaced("MAX 10\n", "MAX 1e999\n"), FPL_RANGE, 4},
        {"point -1e999", replaced("POINTS 3 END", "POINTS -1e999 END"), FPL_RANGE, 9},
        {"nan is no number", replaced("MAX 10\n", "MAX nan\n"), FPL_KEYWORD, 4},
        {"inf is no number", replaced("MAX 10\n", "MAX inf\n"), FPL_KEYWORD, 4},
        {"minimum above maximum", one_input("MIN 5 MAX 1"), FPL_RANGE, 4},
        {"minimum equal to maximum", one_input("MIN 2 MAX 2"), FPL_RANGE, 4},
        {"MIN above the default maximum", one_input("MIN 3"), FPL_RANGE, 4},
        {"MAX below the default minimum", one_input("MAX -3"), FPL_RANGE, 4},
        {"one corner and no limits", one_input("MEMBER m POINTS 2,1 END"), FPL_RANGE, 4},
        {"one singleton and no MIN", replaced("  VAR y MAX 5\n", "  VAR y MAX 3\n"), FPL_RANGE, 10},
        {"the line of the variable's last VAR block", one_input("MIN 1 MAX 0 END VAR c TYPE float"), FPL_RANGE, 4},
        {"corrected output range too wide", replaced("MEMBER s POINTS 3 END",
                                                     "MAX 1005000 MEMBER s POINTS 995000,1 1005000,1 END"),
         FPL_RANGE, 10},
        {"pass 0 error before an earlier pass 1 error", replaced("  VAR y", "  VAR z") + "PROJECT u FUZZY g END FUZZY h\n",
         FPL_TWO_FUZZY, 17},
        {"text after the project", base + "VAR x\n", FPL_KEYWORD, 17},
        {"comment inside a premise", replaced("IF (a IS lo)", "IF /* c */ (a IS lo)"), FPL_KEYWORD, 12},
    };
    for (const auto& c : cases) {
        // A new zeroed project for each case keeps the remains of an aborted read out of the next
        // one.
        fuzzy_project p{};
        const Parsed r = parse(c.text, p);
        EXPECT_EQ(r.result, c.code) << c.what;
        EXPECT_EQ(r.lines[0], c.line) << c.what;
    }
}

TEST(FplReader, AcceptedForms)
{
    // These are the tolerated counterparts of the error table and mark its limits from the other
    // side: MAX 1006000 passes where 1006001 fails, and MIN -106000 passes where -106001 fails.
    // The row with the NUL gives its length, 17, explicitly, because a string built from the bare
    // literal would stop at the NUL and lose the rest of the line, including its line feed.
    const struct { const char* what; std::string text; } cases[] = {
        {"MIN 0.00001", replaced("MIN 0\n", "MIN 0.00001\n")},
        {"MIN -0.0001", replaced("MIN 0\n", "MIN -0.0001\n")},
        {"MIN 0.000005", replaced("MIN 0\n", "MIN 0.000005\n")},
        {"MIN -0.00005", replaced("MIN 0\n", "MIN -0.00005\n")},
        {"point -0.00005", replaced("POINTS 3 END", "POINTS -0.00005 END")},
        {"a range set in two VAR blocks", one_input("MIN 5 END VAR c MAX 10")},
        {"MAX 1006000", replaced("MAX 10\n", "MAX 1006000\n")},
        {"MIN -106000", replaced("MIN 0\n", "MIN -106000\n")},
        {"keywords in any case", replaced("  VAR a\n    MIN 0\n", "  var a\n    Min 0\n")},
        {"CR LF line ends", crlf(base)},
        {"no terminator on the last line", base.substr(0, base.size() - 1)},
        {"comment over lines", replaced("  VAR y", "  /* one\n two\n */ VAR y")},
        {"comment directly followed by text", replaced("  VAR y", "  /*text*/VAR y")},
        {"options in VAR and MEMBER", replaced("    MIN 0\n", "    OPTIONS x y\n z END MIN 0\n")
                                          .replace(base.find("POINTS 3"), 0, "OPTIONS a END ")},
        {"options at top level", "OPTIONS anything END\n" + base + "/* after */\n"},
        {"source and fragment blocks", replaced("  FUZZY f\n", "  SOURCE s #CODE int x;\n END; #END_CODE END\n"
                                                               "  FUZZY f\n    FRAGMENT g OPTIONS o END END\n")},
        {"premise over two lines", replaced("IF (a IS lo) THEN", "IF (a IS lo) AND\n (a IS hi)\n THEN")},
        {"conclusion name on the next line", replaced("y = s END", "y =\n s\n END")},
        {"conclusion without blanks", replaced("y = s END", "y=s END")},
        {"premise with = and brackets", replaced("IF (a IS lo)", "IF ((a=lo))")},
        {"ANY in a premise", replaced("(a IS lo)", "(a IS any)")},
        {"empty rule", replaced("    RULE r1 IF (a IS lo) THEN y = s END\n", "    RULE r1 END\n")},
        {"rule without conclusions", replaced("THEN y = s END", "THEN END")},
        {"NUL ends what a line holds", replaced("  VAR a\n", std::string("  VAR a\0 rubbish\n", 17))},
        {"point list with commas and lines", replaced("POINTS 0,1 5,0 END", "POINTS\n0 , 1,\n 5,0\nEND")},
        {"^Z ends the file", base + "\x1A garbage"},
    };
    for (const auto& c : cases) {
        fuzzy_project p{};
        const Parsed r = parse(c.text, p);
        EXPECT_EQ(r.result, 0) << c.what << ": " << r.result << " in line " << r.lines[0];
    }
}

// ANY is stored as -1, just like an input that isn't mentioned. An empty rule still counts and
// takes a row, so the indexes of the rules after it don't shift.
TEST(FplReader, RuleEntries)
{
    fuzzy_project p{};
    const std::string text = replaced("    RULE r1 IF (a IS lo) THEN y = s END\n",
                                      "    RULE r1 IF (a IS ANY) THEN y = s END\n"
                                      "    RULE r2 END\n"
                                      "    RULE r3 IF (a IS hi)\n THEN END\n");
    ASSERT_EQ(parse(text, p).result, 0);
    ASSERT_EQ(p.userule, 3);
    EXPECT_EQ(p.usebase[0][0], -1);
    EXPECT_EQ(p.usebase[0][MAX_INPUTS], 0);
    // Runs over the whole row, inputs and outputs alike, as an empty rule must leave no index
    // behind.
    for (signed char e : p.usebase[1])
        EXPECT_EQ(e, -1);
    EXPECT_EQ(p.usebase[2][0], 1);
    EXPECT_EQ(p.usebase[2][MAX_INPUTS], -1);
}

// Names are cut before they are compared: variables to 10 characters, functions to 7, the FUZZY
// block to 29 and the project to 34. Declared as abcdefghijKLM, used in the rule as abcdefghijXYZ
// and connected as abcdefghij, the input is one variable. Names that differ only behind the cut
// can't be told apart.
TEST(FplReader, NamesAreCut)
{
    fuzzy_project p{};
    const std::string fuzzy = std::string(29, 'f');
    const std::string text =
        "PROJECT " + std::string(40, 'p') + "\n"
        "VAR abcdefghijKLM MAX 1 MEMBER lowlowlowlow POINTS 0,1 END END\n"
        "VAR yyyyyyyyyyyy MAX 5 MEMBER s POINTS 3 END END\n"
        "FUZZY " + fuzzy + "g\n"
        "RULE r IF (abcdefghijXYZ IS lowlowlXYZ) THEN yyyyyyyyyyQQ = s END END\n"
        "CONNECT FROM abcdefghij TO " + fuzzy + " END\n"           // the block's name counts 29 characters
        "CONNECT FROM " + fuzzy + "h TO yyyyyyyyyyyyyy END\n"
        "END\n";
    const Parsed r = parse(text, p);
    ASSERT_EQ(r.result, 0) << r.result << " in line " << r.lines[0];
    EXPECT_STREQ(p.eing_name[0], "abcdefghij");
    EXPECT_STREQ(p.eing_mbf[0][0], "lowlowl");
    EXPECT_STREQ(p.ausg_name[0], "yyyyyyyyyy");
    EXPECT_EQ(std::string(p.projname), std::string(34, 'p'));
    EXPECT_EQ(p.usebase[0][0], 0);
    EXPECT_EQ(p.usebase[0][MAX_INPUTS], 0);
}

TEST(FplReader, Warnings)
{
    fuzzy_project p{};
    const std::string text = replaced("    MIN 0\n",
                                      "    TYPE int rest\n    TYPE Float\n    MAP x y\n    DEFAULT 1\n"
                                      "    INITIALLY 2\n" + repeated("    MAP m\n", 6) + "    MIN 0\n");
    const Parsed r = parse(text, p);
    ASSERT_EQ(r.result, FPL_MAX_WARNINGS);
    // Entry 0 is a filler in both tables because warnings are counted from 1. The tables end at
    // index 9 and have to grow if FPL_MAX_WARNINGS does.
    const int codes[] = {0, 1, 2, 3, 4, 2, 2, 2, 2, 2};
    const int lines[] = {0, 3, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int i = 1; i <= FPL_MAX_WARNINGS; ++i) {
        EXPECT_EQ(r.codes[i], codes[i]) << i;
        EXPECT_EQ(r.lines[i], lines[i]) << i;
    }
    // Only the first two warnings are asked for. Each message text is padded to 20 characters so
    // that the lines of the box have equal length.
    const std::string box = fpl_warning_box(2, r.lines, r.codes);
    EXPECT_EQ(box, std::string(10, '\xC4') + " FPL-WARNING " + std::string(9, '\xC4') +
                       "\nLine    3: TYPE is not FLOAT   \nLine    5: MAP command         ");
}

TEST(FplReader, LongLinesComeInPieces)
{
    fuzzy_project p{};
    // 389 characters fill a piece; the terminator then ends an empty piece.
    std::string text = "/*" + std::string(387, ' ') + "\n*/\n" + base;
    Parsed r = parse(replaced("VAR a", "VARX a").insert(0, text.substr(0, text.size() - base.size())), p);
    EXPECT_EQ(r.result, FPL_KEYWORD);
    EXPECT_EQ(r.lines[0], 5);
    // A CR before LF belongs to the terminator, so 388 characters and CR LF are one line.
    text = "/*" + std::string(386, ' ') + "\r\n*/\r\nVARX\r\n";
    r = parse(text, p);
    EXPECT_EQ(r.lines[0], 3);
    // A megabyte of one line inside a comment.
    text = "/*" + std::string(1 << 20, 'x') + "*/ " + base;
    EXPECT_EQ(parse(text, p).result, 0);
}

TEST(FplReader, OutputRangeNarrowedBack)
{
    fuzzy_project p{};
    // The outermost rectangles reach 0.05 beyond the wanted range on either side. The reader
    // replaces each by its middle, so -0.05 to 0.05 becomes 0 and 9.95 to 10.05 becomes 10, and it
    // pulls the range in from -0.05..10.05 to 0..10.
    const std::string text = replaced("    MEMBER s POINTS 3 END\n",
                                      "    MIN -0.05\n    MAX 10.05\n"
                                      "    MEMBER shut POINTS -0.05,1.0 0.05,1.0 END\n"
                                      "    MEMBER open POINTS 9.95,1.0 10.05,1.0 END\n");
    const std::string t2 = replaced("THEN y = s", "THEN y = open");
    // Joins the variables of the first text to the rule and connections of the second. The rule
    // has to name open, because s no longer exists and would be refused as an undefined function.
    ASSERT_EQ(parse(text.substr(0, text.find("  FUZZY")) + t2.substr(t2.find("  FUZZY")), p).result, 0);
    // Compared with a tolerance because 0.05, 9.95 and 10.05 have no exact float form.
    EXPECT_NEAR(p.gro[0][0], 0.0f, 1e-6);
    EXPECT_NEAR(p.gro[0][1], 10.0f, 1e-6);
    EXPECT_NEAR(p.ausg_memb[0][0], 0.0f, 1e-6);
    EXPECT_NEAR(p.ausg_memb[0][1], 10.0f, 1e-6);
}

TEST(FplReader, LimitsAgainstFloods)
{
    // Ten thousand MEMBER statements stop at the eighth.
    fuzzy_project p{};
    // The same project goes through all the reads of this test, so each read has to start over
    // from whatever the one before left in it.
    Parsed r = parse(replaced("    MEMBER hi", repeated("    MEMBER m POINTS 1,1 END\n", 10000) + "    MEMBER hi"), p);
    EXPECT_EQ(r.result, FPL_TOO_MANY_MBF);
    // The count stays at the limit after the refusal, so it remains usable as a bound for the
    // arrays.
    EXPECT_EQ(p.usembi[0], MAX_MBF);
    // Blocks opened again and again inside each other are refused by the keyword sets.
    r = parse(repeated("PROJECT p VAR v MEMBER m ", 1000), p);
    EXPECT_EQ(r.result, FPL_KEYWORD);
    r = parse(repeated("PROJECT p ", 1000), p);
    EXPECT_EQ(r.result, FPL_KEYWORD);
    // A thousand rules on one line each, in pieces of lines.
    r = parse(replaced("    RULE r1", repeated("    RULE r IF (a IS lo) AND (a IS hi) THEN y = s END\n", 1000) + "    RULE r1"), p);
    EXPECT_EQ(r.result, FPL_TOO_MANY_RULES);
    EXPECT_EQ(p.userule, MAX_RULES);
}

TEST(FplReader, BinaryRubbishNeverCrashes)
{
    // The fixed seed makes each run produce the same bytes, so a failing round can be repeated.
    unsigned seed = 12345;
    for (int round = 0; round < 200; ++round) {
        std::string text;
        // Multiplication and remainder are worked from left to right, giving lengths from 1 to
        // 3000: round 81 yields 2998, round 82 wraps and yields 35.
        const int n = 1 + round * 37 % 3000;
        for (int i = 0; i < n; ++i) {
            // Unsigned arithmetic wraps by definition. The byte is taken from bits 16 to 23, since
            // the lowest bits of such a generator repeat after very few steps.
            seed = seed * 1103515245u + 12345u;
            text += static_cast<char>(seed >> 16);
        }
        // Odd rounds keep a growing part of base so that the rubbish also meets the reader inside
        // open blocks. Round 1 keeps 13 characters and breaks off after the V of the first VAR.
        if (round % 2)  // rubbish inside a valid start
            text = base.substr(0, (round * 13) % base.size()) + text;
        fuzzy_project p{};
        const Parsed r = parse(text, p);
        // A warning count can't exceed FPL_MAX_WARNINGS, and FPL_RANGE is the lowest error code,
        // so these two checks enclose all permitted results. The counts must stay within the array
        // sizes even when the read was broken off.
        EXPECT_LE(r.result, FPL_MAX_WARNINGS);
        EXPECT_GE(r.result, FPL_RANGE);
        EXPECT_LE(p.useinp, MAX_INPUTS);
        EXPECT_LE(p.useout, MAX_OUTPUTS);
        EXPECT_LE(p.userule, MAX_RULES);
    }
}

// The lexer functions consume text by removing it from the front of the line buffer, so after each
// call the test checks both the returned value and what is left.
TEST(FplReader, Lexer)
{
    char line[FPL_LINE_LEN + 1];
    char name[FPL_LINE_LEN + 1];
    std::strcpy(line, " \t x_1.y");
    // Blanks before the name are dropped and the length of the name is returned. A result of 0
    // means the next character can't begin a name, and the text from there on is kept; -1 means
    // the line held nothing but blanks.
    EXPECT_EQ(name_copy(name, line), 3);
    EXPECT_STREQ(name, "x_1");
    EXPECT_STREQ(line, ".y");
    EXPECT_EQ(name_copy(name, line), 0);
    std::strcpy(line, "9a");
    EXPECT_EQ(name_copy(name, line), 0);
    EXPECT_STREQ(line, "9a");
    std::strcpy(line, "  \t");
    EXPECT_EQ(name_copy(name, line), -1);

    float v = 0;
    // An exponent counts only with digits, so 1e gives 1 and leaves the e. Hexadecimal isn't read
    // as strtod would: 0x10 gives 0 and leaves x10. A value too small for float becomes 0.
    const struct { const char* in; float value; const char* rest; } numbers[] = {
        {" -1.5e2x", -150.0f, "x"}, {"+.5,", 0.5f, ","}, {"5.", 5.0f, ""}, {"1e", 1.0f, "e"},
        {"1.2.3", 1.2f, ".3"}, {"-x", 0.0f, "-x"}, {"0x10", 0.0f, "x10"}, {"1e-50", 0.0f, ""},
    };
    for (const auto& c : numbers) {
        std::strcpy(line, c.in);
        // The result is the number of characters left, so 0 means the line is used up and not that
        // no number was found. For -x nothing is removed, yet v is set to 0, although it still
        // held 1.2 from the row before.
        EXPECT_EQ(nummer_copy(v, line), static_cast<int>(std::strlen(c.rest))) << c.in;
        EXPECT_EQ(v, c.value) << c.in;
        EXPECT_STREQ(line, c.rest) << c.in;
    }

    const signed char set[] = {KW_MIN, KW_MAX, KW_END, KW_COMMENT, KW_THEN_EQ};
    const struct { const char* in; int token; const char* rest; } tokens[] = {
        {"min  5", KW_MIN, "5"}, {"MAX", KW_MAX, ""}, {"MAXI 5", -1, "MAXI 5"}, {"/*x", KW_COMMENT, "x"},
        {"=lo", KW_THEN_EQ, "lo"}, {"ENDx", -1, "ENDx"}, {"VAR", -1, "VAR"},
    };
    for (const auto& c : tokens) {
        std::strcpy(line, c.in);
        EXPECT_EQ(check_token(set, 5, line), c.token) << c.in;
        EXPECT_STREQ(line, c.rest) << c.in;
    }

    // The search drops everything up to and including the keyword and returns how many characters
    // remain, or -1 with an emptied line if it isn't there. In xEND END the first END is the tail
    // of a longer word and is passed over. Unlike check_token, it leaves the blanks behind the
    // keyword: a END b gives 2 for the blank and the b.
    const struct { const char* in; int keyword; int result; const char* rest; } searches[] = {
        {"a END b", KW_END, 2, " b"}, {"xEND END", KW_END, 0, ""}, {"ENDx", KW_END, -1, ""},
        {"a*/b", KW_COMMENT_END, 1, "b"}, {"#end_code x", KW_END_CODE, 2, " x"},
    };
    for (const auto& c : searches) {
        std::strcpy(line, c.in);
        EXPECT_EQ(search_token(line, c.keyword), c.result) << c.in;
        EXPECT_STREQ(line, c.rest) << c.in;
    }
}

TEST(ReadFpl, MessagesAndCompletion)
{
    RecordingMessages messages;
    const std::string path = temp_path("r.fpl");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        const std::string text = replaced("  VAR y MAX 5\n", "  VAR y MAX 5\n    TYPE int\n");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    fuzzy_project p{};
    // Warnings don't make read_fpl fail: it shows them in a box and returns 0, whereas upread_fpl
    // would return their number. It also completes the ranges itself.
    EXPECT_EQ(read_fpl(path.c_str(), p), 0);
    EXPECT_EQ(p.gro[0][0], 3.0f);  // completed from the singleton
    ASSERT_EQ(messages.waits.size(), 1u);
    EXPECT_NE(messages.waits[0].text.find("Line    9: TYPE is not FLOAT"), std::string::npos);

    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs("PROJECT x\nVARX\n", f);
        std::fclose(f);
    }
    fpl_read_status status;
    // A faulty text and a file that can't be opened both return -1; only the status tells them
    // apart.
    EXPECT_EQ(read_fpl(path.c_str(), p, status), -1);
    EXPECT_EQ(status.result, fpl_read_status::fault);
    EXPECT_EQ(messages.waits.back().text, "FPL-FAULT in line    2\nIncorrect or missing control word");
    // With the file gone, the next reads fail at opening.
    std::filesystem::remove(path);

    EXPECT_EQ(read_fpl(path.c_str(), p, status), -1);
    EXPECT_EQ(status.result, fpl_read_status::not_opened);
    EXPECT_EQ(messages.waits.back().text,
              "The file does not exist or\nFault during loading from disc!\nFile:  < " + path + " >");
    EXPECT_EQ(messages.waits.back().x, 200);

    const std::size_t shown = messages.waits.size();
    // When the user's answer is abort, read_fpl still returns -1 but shows no further box, so the
    // number of recorded boxes stays the same.
    messages.answer = DiskAnswer::abort;
    EXPECT_EQ(read_fpl(path.c_str(), p), -1);
    EXPECT_EQ(messages.waits.size(), shown);
}

TEST(FplReader, RangeCompletion)
{
    fuzzy_project p{};
    // b has no VAR block at all; c has only a MIN; d's functions reach past its range.
    const std::string text =
        "PROJECT t FUZZY f END\n"
        "VAR c MIN -3 END\n"
        "VAR d MIN 0 MAX 1 MEMBER m POINTS -2,0 0,1 5,1 END END\n"
        "CONNECT FROM b TO f END CONNECT FROM c TO f END CONNECT FROM d TO f END\n"
        "CONNECT FROM f TO y END\n"
        "END\n";
    // Inputs are numbered by their CONNECT statements, not by their VAR blocks, so b is 0, c is 1
    // and d is 2.
    ASSERT_EQ(parse(text, p).result, 0);
    // Open ends take the defaults -1 and 1, and functions can only widen a given range. So c with
    // MIN -3 becomes -3..1, and d, declared as 0..1 with points from -2 to 5, becomes -2..5.
    complete_ranges(p);
    EXPECT_EQ(p.gri[0][0], -1.0f);
    EXPECT_EQ(p.gri[0][1], 1.0f);
    EXPECT_EQ(p.gri[1][0], -3.0f);
    EXPECT_EQ(p.gri[1][1], 1.0f);
    EXPECT_EQ(p.gri[2][0], -2.0f);
    EXPECT_EQ(p.gri[2][1], 5.0f);
    EXPECT_EQ(p.gro[0][0], -1.0f);
    EXPECT_EQ(p.gro[0][1], 1.0f);
}
