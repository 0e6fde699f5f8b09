#include <gtest/gtest.h>

#include "inference.h"
#include "test_support.h"

struct WahrCase {
    float x;
    mbf p;
    float expected;
};

TEST(Wahr, CornersEdgesAndSlopes)
{
    const WahrCase cases[] = {
        {0.5f, {0, 1, 2, 3}, 0.5f},      // rising slope
        {2.5f, {0, 1, 2, 3}, 0.5f},      // falling slope
        {1.0f, {0, 1, 2, 3}, 1.0f},      // p1
        {2.0f, {0, 1, 2, 3}, 1.0f},      // p2
        {0.0f, {0, 1, 2, 3}, 0.0f},      // p0 with p0 < p1
        {3.0f, {0, 1, 2, 3}, 0.0f},      // p3 with p2 < p3
        {-5.0f, {0, 1, 2, 3}, 0.0f},
        {5.0f, {0, 1, 2, 3}, 0.0f},
        {1.0f, {1, 1, 2, 3}, 1.0f},      // vertical left edge: inside wins
        {0.999f, {1, 1, 2, 3}, 0.0f},
        {3.0f, {0, 1, 3, 3}, 1.0f},      // vertical right edge
        {3.001f, {0, 1, 3, 3}, 0.0f},
        {2.0f, {2, 2, 2, 2}, 1.0f},      // a single vertical line
        {2.001f, {2, 2, 2, 2}, 0.0f},
        {1.5f, {1, 2, 2, 4}, 0.5f},      // triangle
        {3.0f, {1, 2, 2, 4}, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wahr(c.x, c.p), c.expected) << "x=" << c.x << " p=" << c.p[0] << "," << c.p[1] << ","
                                              << c.p[2] << "," << c.p[3];
}

namespace {
// Input 0 "a" on 0..10 with low (0,0,2,6) and high (4,8,10,10); input 1 "b"
// on -1..1 with one function; output 0 with singletons 0 and 100, output 1
// with -5.
ProjectBuilder two_by_two()
{
    ProjectBuilder b("t", 2, 2);
    b.input(0, "a", 0, 10, {{"low", {0, 0, 2, 6}}, {"high", {4, 8, 10, 10}}})
        .input(1, "b", -1, 1, {{"mid", {-1, 0, 0, 1}}})
        .output(0, "y", 0, 100, {{"zero", 0}, {"full", 100}})
        .output(1, "z", -10, 10, {{"neg", -5}});
    return b;
}
}

TEST(Modfuzzy, NoRulesLeaveOutputs)
{
    auto b = two_by_two();
    float in[2] = {3, 0};
    float out[2] = {7, 8};
    modfuzzy(in, out, b.p);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 8);
}

TEST(Modfuzzy, WeightedMeanAndHalfStrengths)
{
    auto b = two_by_two();
    b.rule("0 - | 0 -").rule("1 - | 1 0");
    float in[2] = {5, 0};  // low 0.25, high 0.25
    float out[2] = {-1, -1};
    modfuzzy(in, out, b.p);
    EXPECT_FLOAT_EQ(b.p.regelakt[0], 0.125f);
    EXPECT_FLOAT_EQ(b.p.regelakt[1], 0.125f);
    EXPECT_FLOAT_EQ(out[0], 50.0f);
    EXPECT_FLOAT_EQ(out[1], -5.0f);  // only the second rule concludes z
}

TEST(Modfuzzy, SameSingletonGivesItsPositionExactly)
{
    ProjectBuilder b("t", 1, 1);
    b.input(0, "a", 0, 1, {{"up", {0, 1, 1, 1}}, {"down", {0, 0, 0, 1}}})
        .output(0, "y", 0, 1, {{"s", 0.7f}})
        .rule("0 | 0")
        .rule("1 | 0");
    float in[1] = {0.3f};  // up 0.3, down 0.7
    float out[1] = {0};
    modfuzzy(in, out, b.p);
    EXPECT_EQ(out[0], 0.7f);
    EXPECT_FLOAT_EQ(b.p.regelakt[0], 0.15f);
    EXPECT_FLOAT_EQ(b.p.regelakt[1], 0.35f);
}

TEST(Modfuzzy, InputsOutsideTheRangeAreClamped)
{
    auto b = two_by_two();
    // high reaches its top at 8 and the range ends at 10: 1000 counts as 10.
    b.rule("1 - | 1 -");
    b.p.eing_memb[0][1][2] = 9;
    b.p.eing_memb[0][1][3] = 14;  // past the range: cut at the limit
    float in[2] = {1000, 0};
    float out[2] = {0, 0};
    modfuzzy(in, out, b.p);
    EXPECT_FLOAT_EQ(b.p.regelakt[0], 0.5f * 0.8f);
    in[0] = -1000;  // counts as 0: high is 0 there
    out[0] = 3;
    modfuzzy(in, out, b.p);
    EXPECT_EQ(b.p.regelakt[0], 0.0f);
    EXPECT_EQ(out[0], 3);
}

TEST(Modfuzzy, ZeroOnFirstTestedInputStopsTheRule)
{
    auto b = two_by_two();
    b.rule("1 0 | 1 0");
    float in[2] = {1, 0};
    float out[2] = {4, 4};
    modfuzzy(in, out, b.p);
    EXPECT_EQ(b.p.regelakt[0], 0.0f);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 4);
}

TEST(Modfuzzy, RuleWithoutPremiseFiresFully)
{
    auto b = two_by_two();
    b.rule("- - | 1 -").rule("0 0 | 0 -");
    float in[2] = {2, 0};  // low 1, mid 1
    float out[2] = {0, 9};
    modfuzzy(in, out, b.p);
    EXPECT_EQ(b.p.regelakt[0], 0.5f);
    EXPECT_EQ(b.p.regelakt[1], 0.5f);
    EXPECT_EQ(out[0], 50.0f);
    EXPECT_EQ(out[1], 9);
}

TEST(Modfuzzy, MinimumOverTheTestedInputs)
{
    auto b = two_by_two();
    b.rule("0 0 | 0 -");
    float in[2] = {5, 0.4f};  // low 0.25, mid 0.6
    float out[2] = {0, 0};
    modfuzzy(in, out, b.p);
    EXPECT_FLOAT_EQ(b.p.regelakt[0], 0.125f);
    in[1] = 0.9f;  // mid 0.1
    modfuzzy(in, out, b.p);
    EXPECT_FLOAT_EQ(b.p.regelakt[0], 0.05f);
}
