// The generator's stepping and its time corrections, and the input read
// that runs it when no PLC is linked.
#include <gtest/gtest.h>

#include <vector>

#include "curve_generator.h"
#include "input_source.h"
#include "monitoring_ring.h"
#include "project.h"

namespace {

class CurveGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        define_project("CURVES", 2, 1);
        simul_init();
        CommFlg = 1;
        OpenFlg = 0;
        IntFlg = 0;
    }

    void TearDown() override
    {
        CommFlg = 0;
        OpenFlg = 0;
    }

    static void make_curve(int i, float lo, float hi, int rise, int fall)
    {
        simtyp[i] = SIM_CURVE;
        simmin[i] = lo;
        simmax[i] = hi;
        simrise[i] = static_cast<int16_t>(rise);
        simfall[i] = static_cast<int16_t>(fall);
    }
};

TEST_F(CurveGeneratorTest, InitMakesEveryInputTheConstantZero)
{
    make_curve(0, 1, 5, 10, 10);
    simtyp[9] = SIM_CURVE;
    simmin[9] = 3;
    simul_init();
    for (int i = 0; i < MAX_INPUTS; ++i) {
        EXPECT_EQ(simtyp[i], SIM_CONSTANT);
        EXPECT_EQ(simmin[i], 0.0f);
    }
}

TEST_F(CurveGeneratorTest, CurveReachesItsMaximumExactlyRiseSamplesAfterItsMinimum)
{
    make_curve(0, -2, 8, 100, 50);
    simmin[1] = 3.5f;
    float v[MAX_INPUTS] = {};
    std::vector<float> samples;
    simul_start();
    for (int n = 0; n <= 250; ++n) {
        simul_step(v);
        samples.push_back(v[0]);
        EXPECT_EQ(v[1], 3.5f) << "a constant stays put, sample " << n;
    }
    EXPECT_EQ(samples[0], -2.0f);
    for (int n = 1; n < 100; ++n) EXPECT_LT(samples[n], 8.0f) << n;
    EXPECT_EQ(samples[100], 8.0f);
    for (int n = 101; n < 150; ++n) EXPECT_GT(samples[n], -2.0f) << n;
    EXPECT_EQ(samples[150], -2.0f);
    EXPECT_EQ(samples[250], 8.0f);
}

TEST_F(CurveGeneratorTest, CycleAndDutyCorrections)
{
    struct Case {
        const char* what;
        int rise, fall;
        bool cycle;  // else duty
        long value;
        bool accepted;
        int new_rise, new_fall;
    };
    const Case cases[] = {
        {"cycle keeps the duty", 100, 100, true, 10, true, 5, 5},
        {"duty 50 of 10", 3, 7, false, 50, true, 5, 5},
        {"duty 100 leaves one sample to fall", 100, 100, false, 100, true, 199, 1},
        {"duty 0 leaves one sample to rise", 100, 100, false, 0, true, 1, 199},
        {"a short rise cut to nothing gets one", 1, 399, true, 10, true, 1, 9},
        {"duty truncates", 50, 50, false, 33, true, 33, 67},
        {"cycle 9 refused", 100, 100, true, 9, false, 100, 100},
        {"cycle 401 refused", 100, 100, true, 401, false, 100, 100},
        {"duty 101 refused", 100, 100, false, 101, false, 100, 100},
        {"duty -1 refused", 100, 100, false, -1, false, 100, 100},
        {"cycle 400 from 7:3", 7, 3, true, 400, true, 280, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_curve(0, 0, 1, c.rise, c.fall);
        const bool ok = c.cycle ? simul_set_cycle(0, c.value) : simul_set_duty(0, c.value);
        EXPECT_EQ(ok, c.accepted);
        EXPECT_EQ(simrise[0], c.new_rise);
        EXPECT_EQ(simfall[0], c.new_fall);
    }
}

TEST_F(CurveGeneratorTest, ValueTextsAreCut)
{
    char text[8];
    simul_text(text, "% f", 50, 7);
    EXPECT_STREQ(text, " 50.000");
    simul_text(text, "%f", -1.25, 6);
    EXPECT_STREQ(text, "-1.250");
    simul_text(text, "% f", 3e38, 7);
    EXPECT_STREQ(text, " 300000");
}

TEST_F(CurveGeneratorTest, FirstReadAfterOpeningSetsTheGeneratorsUp)
{
    make_curve(0, 0, 10, 10, 10);
    simmin[1] = 4;
    out[0] = out[3] = 9;
    float v[MAX_INPUTS] = {};
    ASSERT_EQ(input_empfangen(v), 0);
    EXPECT_EQ(OpenFlg, 1);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[3], 0.0f);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 4.0f);
    for (int n = 0; n < 5; ++n) ASSERT_EQ(input_empfangen(v), 0);
    EXPECT_NEAR(v[0], 5.0f, 0.01f);

    // Closing the link starts the curve again at its minimum.
    IntFlg = 1;
    system_close();
    EXPECT_EQ(OpenFlg, 0);
    EXPECT_EQ(IntFlg, 0);
    ASSERT_EQ(input_empfangen(v), 0);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(OpenFlg, 1);
}

TEST_F(CurveGeneratorTest, ReadWithoutAnySourceLeavesTheValues)
{
    CommFlg = 2;
    float v[MAX_INPUTS] = {1, 2};
    EXPECT_EQ(input_empfangen(v), 0);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(OpenFlg, 0);
}

}  // namespace
