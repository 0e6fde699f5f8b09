#include "diagram.h"

#include <cstring>

#include "ui_fixture.h"

namespace {

struct axis_case {
    double min, max;
    double step;
    const char* format;
    const char* xform;
    double first_tick;
};

TEST(DiagramScale, ChoosesStepFormatAndFirstTick)
{
    const axis_case cases[] = {
        {0, 10, 1, "%0.1f", "%0.1f", 0},
        {0, 200, 20, "%0.0f", "%0.0f", 0},
        {0, 3, 0.5, "%0.1f", "%0.1f", 0},
        {-1, 1, 0.2, "%0.2f", "%0.2f", -1},
        {0, 20, 2, "%0.1f", "%0.1f", 0},       // the target exactly on a table step
        {3, 1003, 100, "%0.0f", "%0.0f", 100},  // the first tick at or above the minimum
        {0.005, 10.005, 1, "%0.1f", "%0.1f", 0},  // ... or just below it
        {0, 0.0001, 1e-5, "%0.5f", "%0.4f", 0},  // XFORM keeps at most 4 decimals
    };
    XLEN = 500;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max);
        double min = c.min;
        char format[8];
        EXPECT_NEAR(diagr_scale(&min, c.max, format), c.step, c.step * 1e-9);
        EXPECT_STREQ(format, c.format);
        EXPECT_STREQ(XFORM, c.xform);
        EXPECT_NEAR(min, c.first_tick, c.step * 1e-6);
    }
}

TEST(DiagramScale, DegenerateRangesEnd)
{
    XLEN = 500;
    char format[8];
    for (double max : {5.0, 1e300, -7.0}) {
        double min = 5.0;
        EXPECT_GT(diagr_scale(&min, max, format), 0.0);
    }
}

class DiagramTest : public UiTest {
protected:
    void frame()
    {
        X0 = 70;
        Y0 = 300;
        XLEN = 500;
        YLEN = 200;
    }
};

TEST_F(DiagramTest, AxisMaximumLandsOnTheLastPixel)
{
    start("");
    frame();
    const double ranges[][2] = {{0, 10}, {0, 0.3}, {-1, 1}, {0.1, 0.7}, {-273.15, 1000}, {0, 3}};
    for (const auto& r : ranges) {
        diagr_achsen(r[0], r[1]);
        EXPECT_EQ(diagr_offset(r[1]), XLEN) << r[0] << ".." << r[1];
        EXPECT_EQ(diagr_offset(r[0]), 0);
    }
}

TEST_F(DiagramTest, FarValuesAreClamped)
{
    start("");
    frame();
    diagr_achsen(0, 10);
    before_ = pixels();
    EXPECT_EQ(diagr_offset(1e12), 20000);
    EXPECT_EQ(diagr_offset(-1e12), -20000);
    diagr_mark(3, 1e12, 0.5);
    EXPECT_EQ(XM, X0 + 20000);
    EXPECT_EQ(YM, Y0 - 100);
    EXPECT_TRUE(screen_unchanged());  // kind 3 only computes
}

TEST_F(DiagramTest, MiddleTickOfMinusOneToOneIsPlainZero)
{
    start("");
    frame();
    bgi::setfillstyle(bgi::SOLID_FILL, 0);
    bgi::bar(0, 0, 639, 479);
    bgi::setcolor(15);
    diagr_achsen(-1, 1);
    // "-0.00" would reach further left than "0.00" centred on the tick.
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
    const int cx = X0 + diagr_offset(0);
    const int half = bgi::textwidth("0.00") / 2;
    int lit_left = 0, lit_label = 0;
    for (int y = Y0 + 5; y < Y0 + 5 + bgi::textheight("0"); ++y) {
        for (int x = cx - half - 6; x < cx - half - 1; ++x) lit_left += bgi::getpixel(x, y) != 0;
        for (int x = cx - half; x <= cx + half; ++x) lit_label += bgi::getpixel(x, y) != 0;
    }
    EXPECT_EQ(lit_left, 0);
    EXPECT_GT(lit_label, 0);
}

TEST_F(DiagramTest, PolylineJoinsPointsOneRightOfTheirValue)
{
    start("");
    frame();
    diagr_achsen(0, 10);
    bgi::setviewport(X0 - 1, Y0 - YLEN, X0 + XLEN + 1, Y0, true);
    bgi::setcolor(14);
    diagr_reset();
    diagr_werte_plus(0, 0);
    diagr_werte_plus(10, 0);
    EXPECT_EQ(diagr_count, 2);
    bgi::setviewport(0, 0, 639, 479, true);
    // The segment lies on the degree-0 line from X0 to X0 + XLEN.
    EXPECT_EQ(bgi::getpixel(X0, Y0), 14);
    EXPECT_EQ(bgi::getpixel(X0 + XLEN, Y0), 14);
}

TEST_F(DiagramTest, GuideLinesOnlyNearTheDiagram)
{
    start("");
    frame();
    diagr_achsen(0, 10);
    before_ = pixels();
    diagr_vertical(10.04);  // 2 pixels beyond the end still draws
    EXPECT_FALSE(screen_unchanged());
    before_ = pixels();
    diagr_vertical(11);
    diagr_vertical(-1);
    EXPECT_TRUE(screen_unchanged());
    EXPECT_EQ(gfx::screen().line_pattern(), 0xFFFF);
}

}  // namespace
