// fpl eval: sample lines in, outputs (and rule strengths) out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "eval.h"
#include "run_program.h"

namespace {

// y follows a over its range (exact arithmetic); z fires only while b is
// near 5, so it shows what an output keeps when no rule fires.
const std::string controller =
    "PROJECT t\n"
    "VAR a MIN 0 MAX 10 MEMBER lo POINTS 0,1 10,0 END MEMBER hi POINTS 0,0 10,1 END END\n"
    "VAR b MIN 0 MAX 10 MEMBER mid POINTS 4,0 5,1 6,0 END END\n"
    "VAR y MIN 0 MAX 100 MEMBER zero POINTS 0 END MEMBER full POINTS 100 END END\n"
    "VAR z MIN 0 MAX 2 MEMBER one POINTS 1 END MEMBER two POINTS 2 END END\n"
    "FUZZY f\n"
    " RULE r1 IF a IS lo THEN y = zero END\n"
    " RULE r2 IF a IS hi THEN y = full END\n"
    " RULE r3 IF b IS mid THEN z = one END\n"
    "END\n"
    "CONNECT FROM a TO f END CONNECT FROM b TO f END\n"
    "CONNECT FROM f TO y END CONNECT FROM f TO z END\n"
    "END\n";

class EvalTest : public ::testing::Test {
protected:
    void SetUp() override { write_file(file, controller); }
    TempDir dir;
    std::string file = dir.path("T.FPL");
};

TEST_F(EvalTest, OutputsKeepTheirValueWhileNoRuleFires)
{
    RunResult r = run_fpl({"eval", file},
                          "5, 0\n"          // z: nothing fired yet, 0
                          "0 5\n"           // z fires
                          "2.5,9\r\n"       // z keeps 1; CR LF line end
                          " -3 , 20 \n"     // both clamped to the ranges
                          "5\t5");          // no line end at the end
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "50 0\n0 1\n25 1\n0 1\n50 1\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(EvalTest, RulesAppendHalfTheFiringStrengths)
{
    RunResult r = run_fpl({"eval", file, "--rules"}, "2.5 4.5\n10 0\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "25 1 0.375 0.125 0.25\n100 1 0 0.5 0\n");
}

TEST_F(EvalTest, MalformedLineEndsTheRunWithItsNumber)
{
    const char* bad[] = {"1", "1 2 3", "1,,2", "1 2,", ",1 2", "a 2", "1;2", "1 2x", "", "nan 1",
                         "inf 1", "1e999 1", "0x10 1"};
    for (const char* line : bad) {
        RunResult r = run_fpl({"eval", file}, std::string("0 5\n") + line + "\n5 5\n");
        EXPECT_EQ(r.status, 1) << '"' << line << '"';
        EXPECT_EQ(r.out, "0 1\n") << '"' << line << '"';
        EXPECT_EQ(r.err.rfind("fpl: line 2: ", 0), 0u) << '"' << line << "\": " << r.err;
    }
}

TEST_F(EvalTest, ProjectWithoutOutputsIsRefused)
{
    write_file(file, "PROJECT t FUZZY f END CONNECT FROM a TO f END VAR a MIN 0 MAX 1 END END\n");
    RunResult r = run_fpl({"eval", file}, "0\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("System not loaded!"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(ParseSample, AcceptedForms)
{
    struct Case {
        const char* line;
        float a, b;
    } cases[] = {{"1 2", 1, 2}, {"1,2", 1, 2}, {" 1 , 2 ", 1, 2}, {"\t-1.5e1\t+2", -15, 2},
                 {".5 -.25", 0.5f, -0.25f}, {"1e-3,7", 0.001f, 7}};
    for (const Case& c : cases) {
        float v[2] = {};
        std::string error;
        ASSERT_TRUE(parse_sample(c.line, 2, v, error)) << c.line << ": " << error;
        EXPECT_EQ(v[0], c.a) << c.line;
        EXPECT_EQ(v[1], c.b) << c.line;
    }
}

}  // namespace

namespace {

// The numbers of fpl eval read as printf's "%.9g" writes them.
TEST(PutNumber, AsPrintfWritesIt)
{
    std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 100.0f, 0.1f, 1e-5f, 123456789.0f, 1e9f, 3.4028235e38f,
                                 1.17549435e-38f, 1.4e-45f, INFINITY, -INFINITY, NAN, -NAN};
    std::mt19937 rng(3);
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t bits = rng();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
    }
    for (float v : values) {
        char want[64], got[NUMBER_ROOM];
        std::snprintf(want, sizeof want, "%.9g", v);
        char* end = put_number(got, v);
        EXPECT_EQ(std::string(got, end), want);
    }
}

}  // namespace
