/*
 * Draws on small images and reads single pixels back, so that edges, fills, patterns, write modes
 * and text are checked by their result. Tests compare exact colours where the geometry fixes them
 * and use counts or tolerances where the pattern or font decides the details. Each test makes its
 * own canvas, and pen, brush and mode stay selected on it until changed, so the order of calls
 * within a test matters.
 */
#include "image_canvas.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

const ColorRef White = Rgb(255, 255, 255);

TEST(ImageCanvas, StartsWhite)
{
    ImageCanvas dc(40, 30);
    EXPECT_EQ(dc.width(), 40);
    EXPECT_EQ(dc.height(), 30);
    EXPECT_EQ(dc.pixel(0, 0), White);
    // The far corner is the last valid pixel, one less than the size each way.
    EXPECT_EQ(dc.pixel(39, 29), White);
}

TEST(ImageCanvas, FilledPolygonWithoutOutline)
{
    ImageCanvas dc(40, 40);
    dc.set_pen(Pen::Null());
    dc.set_brush({BrushStyle::Solid, Rgb(10, 200, 30)});
    const Point triangle[] = {{5, 5}, {35, 5}, {5, 35}};
    dc.polygon(triangle, 3);
    EXPECT_EQ(dc.pixel(10, 10), Rgb(10, 200, 30));
    // This point is within the triangle's bounding box but beyond its slanted side, where x + y =
    // 40.
    EXPECT_EQ(dc.pixel(34, 34), White);
}

TEST(ImageCanvas, LinesAndPens)
{
    ImageCanvas dc(40, 40);
    dc.set_pen({PenStyle::Solid, 1, Rgb(255, 0, 0)});
    dc.move_to(2, 10);
    dc.line_to(30, 10);
    EXPECT_EQ(dc.pixel(15, 10), Rgb(255, 0, 0));
    EXPECT_EQ(dc.pixel(15, 11), White);
    dc.set_pen(Pen::Null());
    dc.move_to(2, 20);
    dc.line_to(30, 20);
    EXPECT_EQ(dc.pixel(15, 20), White);
}

TEST(ImageCanvas, ThinLineEndsAndPatterns)
{
    ImageCanvas dc(40, 40);
    const ColorRef blue = Rgb(0, 0, 255);
    dc.set_pen({PenStyle::Solid, 1, blue});
    dc.move_to(5, 2);
    dc.line_to(15, 2);
    EXPECT_EQ(dc.pixel(5, 2), blue);
    EXPECT_EQ(dc.pixel(14, 2), blue);
    EXPECT_EQ(dc.pixel(15, 2), White); // the end point is left out
    // Both edge pixels must be inked, so the line has to cross the whole row although its ends lie
    // far outside.
    dc.move_to(-30000, 5); // far off the image
    dc.line_to(30000, 5);
    EXPECT_EQ(dc.pixel(0, 5), blue);
    EXPECT_EQ(dc.pixel(39, 5), blue);

    dc.fill_rect({0, 10, 40, 11}, {BrushStyle::Solid, Rgb(0, 0, 0)});
    dc.set_pen({PenStyle::DashDot, 1, blue});
    dc.set_background(White, false);
    dc.move_to(0, 10);
    dc.line_to(40, 10);
    int on = 0, untouched = 0;
    // Pixels are split into blue and not blue, and each group must exceed 10 of the 40.
    for (int x = 0; x < 40; ++x)
        (dc.pixel(x, 10) == blue ? on : untouched) += 1;
    EXPECT_GT(on, 10);
    EXPECT_GT(untouched, 10); // transparent gaps keep what was there
}

TEST(ImageCanvas, APatternedLineDrawnThereAndBackKeepsItsPattern)
{
    // The world axes are groups of two vertices, drawn there and back.
    const struct {
        Point a, b;
    } lines[] = {{{2, 20}, {57, 20}}, {{30, 1}, {30, 58}}, {{3, 4}, {50, 41}}, {{52, 3}, {40, 57}}};
    const ColorRef blue = Rgb(0, 0, 255), grey = Rgb(100, 100, 100);
    for (const auto& line : lines)
        for (bool opaque : {false, true}) {
            // Both images get the same first stroke, and only twice gets the stroke back. Any
            // shift of the dashes on the return would fill gaps or erase ink and show up as a
            // difference.
            ImageCanvas once(60, 60), twice(60, 60);
            for (ImageCanvas* dc : {&once, &twice}) {
                // Grey differs from the pen and from the white background, so opaque and
                // transparent gaps give different pictures.
                dc->fill_rect({0, 0, 60, 60}, {BrushStyle::Solid, grey});
                dc->set_background(White, opaque);
                dc->set_pen({PenStyle::DashDot, 1, blue});
                dc->move_to(line.a.x, line.a.y);
                dc->line_to(line.b.x, line.b.y);
            }
            // The position is already at b after the first stroke, so no move_to is needed.
            twice.line_to(line.a.x, line.a.y);
            int inked = 0, differing = 0;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 60; ++x) {
                    // A line leaves out its end point, so b may be inked by the return stroke
                    // alone; both ends are therefore not compared.
                    if (Point{x, y} == line.a || Point{x, y} == line.b) continue;
                    inked += once.pixel(x, y) == blue;
                    differing += once.pixel(x, y) != twice.pixel(x, y);
                }
            // Without this, two images with no line at all would pass as equal.
            EXPECT_GT(inked, 10) << line.b.x << " " << opaque;
            EXPECT_EQ(differing, 0) << line.b.x << " " << opaque;
        }
}

TEST(ImageCanvas, InvertingTwiceRestores)
{
    ImageCanvas dc(40, 40);
    dc.fill_rect({0, 0, 20, 40}, {BrushStyle::Solid, Rgb(0, 100, 200)});
    dc.set_write_mode(WriteMode::Invert);
    dc.move_to(10, 0);
    dc.line_to(10, 40);
    // Each channel becomes 255 minus itself: 0, 100, 200 turn into 255, 155, 55.
    EXPECT_EQ(dc.pixel(10, 5), Rgb(255, 155, 55));
    // The first stroke left the position at its end, so it must be set back to retrace the same
    // pixels.
    dc.move_to(10, 0);
    dc.line_to(10, 40);
    EXPECT_EQ(dc.pixel(10, 5), Rgb(0, 100, 200));
    EXPECT_EQ(dc.pixel(10, 30), Rgb(0, 100, 200));
}

TEST(ImageCanvas, HatchHasBothColours)
{
    ImageCanvas dc(32, 32);
    dc.fill_rect({0, 0, 32, 32}, {BrushStyle::DiagCross, Rgb(0, 0, 255)});
    int blue = 0, white = 0;
    // Any colour other than white counts as blue, so the two counts add up to all 1024 pixels.
    // Blue must pass 128 and white 512, which makes the hatch sparse but present.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            (dc.pixel(x, y) == Rgb(0, 0, 255) ? blue : dc.pixel(x, y) == White ? white : blue) += 1;
    EXPECT_GT(blue, 32 * 32 / 8);
    EXPECT_GT(white, 32 * 32 / 2);
}

TEST(ImageCanvas, ShapesFillInsideTheirOutline)
{
    ImageCanvas dc(60, 60);
    dc.set_pen({PenStyle::Solid, 1, Rgb(0, 0, 0)});
    dc.set_brush({BrushStyle::Solid, Rgb(255, 0, 0)});
    // Right and bottom are exclusive: the outline's last column and row are 19, and (20, 20) stays
    // white.
    dc.rectangle(0, 0, 20, 20);
    EXPECT_EQ(dc.pixel(0, 0), Rgb(0, 0, 0));
    EXPECT_EQ(dc.pixel(19, 19), Rgb(0, 0, 0));
    EXPECT_EQ(dc.pixel(10, 10), Rgb(255, 0, 0));
    EXPECT_EQ(dc.pixel(20, 20), White);
    dc.ellipse(30, 30, 60, 60);
    EXPECT_EQ(dc.pixel(45, 45), Rgb(255, 0, 0));
    // The corner of the bounding box is about 20 pixels from the centre (45, 45), outside the
    // radius of 15.
    EXPECT_EQ(dc.pixel(31, 31), White);
    dc.round_rect(30, 0, 60, 20, 10, 10);
    EXPECT_EQ(dc.pixel(45, 10), Rgb(255, 0, 0));
    // None of the three shapes reaches (25, 25), so the colour read back comes from set_pixel.
    dc.set_pixel(25, 25, Rgb(1, 2, 3));
    EXPECT_EQ(dc.pixel(25, 25), Rgb(1, 2, 3));
}

TEST(ImageCanvas, CopiesBetweenBitmaps)
{
    ImageCanvas view(40, 40);
    auto background = view.create_bitmap(40, 40);
    background->fill_rect({0, 0, 10, 10}, {BrushStyle::Solid, Rgb(9, 8, 7)});
    // The block lands on columns and rows 20 to 29, so (25, 25) shows the source's (5, 5).
    view.copy_from(*background, {0, 0, 10, 10}, {20, 20});
    EXPECT_EQ(view.pixel(25, 25), Rgb(9, 8, 7));
    EXPECT_EQ(view.pixel(5, 5), White);
    // A copy overwrites whatever write mode is set.
    view.set_write_mode(WriteMode::Invert);
    view.copy_from(*background, {0, 0, 10, 10}, {0, 0});
    EXPECT_EQ(view.pixel(5, 5), Rgb(9, 8, 7));
}

TEST(ImageCanvas, TextInTheRequestedFont)
{
    ImageCanvas dc(300, 100);
    // Width 0 asks for the font's natural width, which the stretched and squeezed fonts below are
    // measured against. Comparing ratios avoids relying on exact glyph widths.
    dc.set_font({"Arial", 40, 0, 400});
    const TextSize size = dc.text_extent("Position");
    EXPECT_NEAR(size.height, 40, 2);
    EXPECT_GT(size.width, 80);
    dc.set_font({"Arial", 40, 60, 400});
    EXPECT_GT(dc.text_extent("Position").width, 2 * size.width);
    dc.set_font({"Arial", 40, 6, 400});
    EXPECT_LT(dc.text_extent("Position").width, size.width / 2);

    dc.set_text_color(Rgb(255, 0, 0));
    dc.set_background(White, false);
    dc.set_text_align(HAlign::Center, VAlign::Top);
    dc.text_out(150, 10, "HHHH");
    int red = 0, left_of_centre = 0;
    // Top alignment at y = 10 with height 40 puts the text in rows 10 to 49. The colour limits
    // keep strongly red pixels and drop pale, smoothed edges.
    for (int y = 10; y < 50; ++y)
        for (int x = 0; x < 300; ++x)
            if (RedOf(dc.pixel(x, y)) > 200 && GreenOf(dc.pixel(x, y)) < 100) {
                ++red;
                left_of_centre += x < 150;
            }
    EXPECT_GT(red, 100);
    // The letters are symmetrical, so centring on x = 150 should leave 40 to 60 percent of the red
    // on the left.
    EXPECT_NEAR(double(left_of_centre) / red, 0.5, 0.1);
}

TEST(ImageCanvas, TextIsClipped)
{
    ImageCanvas dc(200, 60);
    dc.set_font({"Arial", 30, 0, 700});
    const Rect clip{0, 0, 20, 60};
    dc.text_out(0, 0, "WWWWWW", &clip);
    // The clip's right edge is exclusive, so column 20 must already be white. ASSERT stops at the
    // first bad pixel instead of reporting thousands.
    for (int y = 0; y < 60; ++y)
        for (int x = 20; x < 200; ++x)
            ASSERT_EQ(dc.pixel(x, y), White) << x << "," << y;
}

TEST(ImageCanvas, SavesPng)
{
    ImageCanvas dc(16, 8);
    dc.fill_rect({0, 0, 8, 8}, {BrushStyle::Solid, Rgb(0, 0, 255)});
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("canvas-" + std::to_string(getpid()) + ".png")).string();
    ASSERT_TRUE(dc.save_png(path));
    QImage loaded(QString::fromStdString(path));
    // The image is already in memory, so the file can go before the checks, and a failed one
    // leaves nothing behind.
    std::remove(path.c_str());
    ASSERT_EQ(loaded.width(), 16);
    // Blue alone is set, so swapping red and blue on the way to the file would show here.
    EXPECT_EQ(loaded.pixel(2, 2), qRgb(0, 0, 255));
    EXPECT_FALSE(dc.save_png("/nonexistent-dir/x.png"));
}

}
