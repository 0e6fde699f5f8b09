#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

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

namespace {

// The inference step by step as it is defined, one wahr call per tested input.
void reference_modfuzzy(const float* inputs, float* outputs, fuzzy_project& p)
{
    float num[MAX_OUTPUTS] = {}, den[MAX_OUTPUTS] = {};
    for (int j = 0; j < p.userule; ++j) {
        float act = 1.0f;
        for (int k = 0; k < p.useinp; ++k) {
            const int t = p.usebase[j][k];
            if (t >= 0) {
                float x = inputs[k];
                if (x < p.gri[k][0])
                    x = p.gri[k][0];
                if (x > p.gri[k][1])
                    x = p.gri[k][1];
                const float m = wahr(x, p.eing_memb[k][t]);
                if (m < act)
                    act = m;
            }
            if (act == 0.0f)
                break;
        }
        p.regelakt[j] = act / 2.0f;
        if (act != 0.0f)
            for (int o = 0; o < p.useout; ++o) {
                const int t = p.usebase[j][MAX_INPUTS + o];
                if (t >= 0) {
                    num[o] = num[o] + p.ausg_memb[o][t] * act;
                    den[o] = den[o] + act;
                }
            }
    }
    for (int o = 0; o < p.useout; ++o)
        if (den[o] != 0.0f)
            outputs[o] = num[o] / den[o];
}

bool same_bits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}

// The fast evaluation must give the defined results bit for bit, also for
// tables that break the invariants (unsorted corners, stale functions behind
// the count) and for inputs outside the ranges or not numbers at all.
TEST(Modfuzzy, SameBitsAsTheDefinition)
{
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 2000; ++round) {
        fuzzy_project p{};
        define_project("r", pick(1, MAX_INPUTS), pick(1, MAX_OUTPUTS), p);
        const bool broken = round % 4 == 3;
        for (int k = 0; k < p.useinp; ++k) {
            p.gri[k][0] = uniform(-10, 0);
            p.gri[k][1] = uniform(0.5f, 10);
            p.usembi[k] = static_cast<int16_t>(pick(0, MAX_MBF));
            for (int m = 0; m < MAX_MBF; ++m) {
                float c[4];
                for (float& v : c)  // coarse values make equal corners and hits on them common
                    v = std::round(uniform(-12, 12) * 2) / 2;
                if (!broken)
                    std::sort(c, c + 4);
                std::copy(c, c + 4, p.eing_memb[k][m]);
            }
        }
        for (int o = 0; o < p.useout; ++o) {
            p.usembo[o] = static_cast<int16_t>(pick(1, MAX_MBF));
            for (int m = 0; m < MAX_MBF; ++m)
                p.ausg_memb[o][m] = uniform(-100, 100);
        }
        const int rules = pick(0, MAX_RULES);
        for (int j = 0; j < rules; ++j) {
            const int r = add_rule(p);
            for (int k = 0; k < p.useinp; ++k)
                if (pick(0, 2))
                    p.usebase[r][k] = static_cast<signed char>(pick(0, broken ? MAX_MBF - 1 : std::max(0, p.usembi[k] - 1)));
            for (int o = 0; o < p.useout; ++o)
                if (pick(0, 1))
                    p.usebase[r][MAX_INPUTS + o] = static_cast<signed char>(pick(0, p.usembo[o] - 1));
        }
        float in[MAX_INPUTS];
        for (float& x : in)
            x = round % 10 == 0 ? NAN : std::round(uniform(-14, 14) * 4) / 4;
        float fast[MAX_OUTPUTS] = {1, 2, 3, 4}, slow[MAX_OUTPUTS] = {1, 2, 3, 4};
        fuzzy_project q = p;
        modfuzzy(in, fast, p);
        reference_modfuzzy(in, slow, q);
        for (int o = 0; o < p.useout; ++o)
            ASSERT_TRUE(same_bits(fast[o], slow[o])) << "round " << round << " output " << o << ": " << fast[o]
                                                     << " vs " << slow[o];
        for (int j = 0; j < p.userule; ++j)
            ASSERT_TRUE(same_bits(p.regelakt[j], q.regelakt[j])) << "round " << round << " rule " << j;
    }
}

TEST(Modfuzzy, EntryPastTheTableNeverFires)
{
    auto b = two_by_two();
    b.rule("7 - | 1 -").rule("- 100 | 1 -");
    float in[2] = {5, 0};
    float out[2] = {42, 42};
    modfuzzy(in, out, b.p);
    EXPECT_EQ(b.p.regelakt[0], 0.0f);
    EXPECT_EQ(b.p.regelakt[1], 0.0f);
    EXPECT_EQ(out[0], 42);
}
