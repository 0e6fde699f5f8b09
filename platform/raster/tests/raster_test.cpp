/*
 * Checks the surface's pixel rules by drawing on fresh Raster objects and reading the result back.
 * Single pixels are read through getpixel, which is relative to the viewport, while count_colour
 * and snapshot read the raw surface and so see the whole screen. Expected counts are worked out
 * from inclusive end points. Tests that need a background that is not blank call scribble first,
 * which leaves its own colour and fill style set. No fonts are attached, so text settings are
 * tested only as part of the saved drawing state.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "raster/raster.h"

using namespace gfx;

namespace {

int count_colour(const Raster& r, int colour) {
    int n = 0;
    for (int i = 0; i < r.width() * r.height(); ++i) n += r.pixels()[i] == colour;
    return n;
}

std::vector<uint8_t> snapshot(const Raster& r) {
    return {r.pixels(), r.pixels() + r.width() * r.height()};
}

// Makes a background of several colours, so that a restore has to bring back varied pixels and not
// just zeros.
void scribble(Raster& r) {
    r.setcolor(4);
    for (int i = 0; i < 40; ++i) r.line(i * 13 % 640, i * 7 % 480, (i * 31) % 640, (i * 17) % 480);
    r.setfillstyle(HATCH_FILL, 9);
    r.bar(50, 60, 300, 200);
}

}  // namespace

TEST(Palette, EgaCodesAndDefaults) {
    // 20 is binary 010100: bit 4 adds 21 to green and bit 2 adds 42 to red.
    EXPECT_EQ(Raster::ega_colour(20), (Rgb6{42, 21, 0}));  // brown
    EXPECT_EQ(Raster::ega_colour(56), (Rgb6{21, 21, 21}));
    EXPECT_EQ(Raster::ega_colour(63), (Rgb6{63, 63, 63}));
    EXPECT_EQ(Raster::ega_colour(8), (Rgb6{0, 0, 21}));
    const Palette p = Raster::default_palette();
    // Entry 6 shows the brown of code 20, not a dark yellow with equal red and green.
    EXPECT_EQ(p[6], (Rgb6{42, 21, 0}));
    EXPECT_EQ(p[8], (Rgb6{21, 21, 21}));
    EXPECT_EQ(p[14], (Rgb6{63, 63, 21}));
}

TEST(Palette, ChangingAnEntryRecoloursWithoutTouchingPixels) {
    Raster r;
    r.setfillstyle(SOLID_FILL, 5);
    r.bar(0, 0, 9, 9);
    const auto before = snapshot(r);
    const uint64_t damage = r.damage();
    r.setrgbpalette(5, 0, 0, 23);
    EXPECT_EQ(r.getpalette()[5], (Rgb6{0, 0, 23}));
    // The pixels stay the same, yet damage must rise, since the screen redraws only when it moves.
    EXPECT_GT(r.damage(), damage);
    EXPECT_EQ(snapshot(r), before);
    r.setpalette(5, 63);
    EXPECT_EQ(r.getpalette()[5], (Rgb6{63, 63, 63}));
}

TEST(Palette, BackgroundFollowsItsEntry) {
    Raster r;
    r.setrgbpalette(8, 20, 20, 20);
    r.setbkcolor(8);
    EXPECT_EQ(r.getbkcolor(), 8);
    EXPECT_EQ(r.getpalette()[0], (Rgb6{20, 20, 20}));
    // Changing entry 8 after setbkcolor must show in entry 0 too, which a colour copied once at
    // the call would miss.
    r.setrgbpalette(8, 1, 2, 3);
    EXPECT_EQ(r.getpalette()[0], (Rgb6{1, 2, 3}));
    r.setbkcolor(0);
    EXPECT_EQ(r.getpalette()[0], (Rgb6{0, 0, 0}));
}

TEST(Lines, EndPointsIncludedAndPatterns) {
    struct Case {
        int style;
        uint16_t pattern;
        const char* row;  // first 16 pixels of line(0,0,19,0)
    } cases[] = {
        {SOLID_LINE, 0, "1111111111111111"},
        {DOTTED_LINE, 0, "1100110011001100"},
        {USERBIT_LINE, 0x1111, "0001000100010001"},
    };
    for (const Case& c : cases) {
        Raster r;
        r.setcolor(7);
        r.setlinestyle(c.style, c.pattern, NORM_WIDTH);
        r.line(0, 0, 19, 0);
        std::string got;
        for (int x = 0; x < 16; ++x) got += r.getpixel(x, 0) == 7 ? '1' : '0';
        EXPECT_EQ(got, c.row) << c.style;
    }
    Raster r;
    r.setcolor(7);
    r.line(3, 3, 3, 12);
    // Rows 3 to 12 make 10 pixels; the sloping line then adds 11 for x 20 to 30, giving 21.
    EXPECT_EQ(count_colour(r, 7), 10);
    r.line(20, 20, 30, 25);  // 11 pixels along the longer axis
    EXPECT_EQ(count_colour(r, 7), 21);
    EXPECT_EQ(r.getpixel(30, 25), 7);
}

TEST(Lines, ThickLinesAddNeighbours) {
    Raster r;
    r.setcolor(3);
    r.setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    r.line(10, 10, 20, 10);
    // Columns 10 to 20 are 11 pixels, times rows 9, 10 and 11.
    EXPECT_EQ(count_colour(r, 3), 33);
    EXPECT_EQ(r.getpixel(10, 9), 3);
    EXPECT_EQ(r.getpixel(20, 11), 3);
    r.line(50, 10, 50, 20);
    EXPECT_EQ(r.getpixel(49, 15), 3);
    EXPECT_EQ(r.getpixel(51, 15), 3);
}

TEST(Lines, LineToMovesThePosition) {
    Raster r;
    r.moveto(5, 5);
    r.lineto(10, 5);
    EXPECT_EQ(r.getx(), 10);
    r.lineto(10, 9);
    // 6 pixels for x 5 to 10 and 5 for y 5 to 9, less the corner (10, 5) that both lines share.
    EXPECT_EQ(count_colour(r, 15), 6 + 5 - 1);
}

TEST(Areas, RectangleAndBarAreInclusive) {
    Raster r;
    r.setcolor(2);
    r.rectangle(10, 10, 19, 14);
    // Two full rows of 10, and two sides that add only rows 11 to 13 because the corners are
    // already counted.
    EXPECT_EQ(count_colour(r, 2), 2 * 10 + 2 * 3);
    EXPECT_EQ(r.getpixel(19, 14), 2);
    EXPECT_EQ(r.getpixel(15, 12), 0);
    r.setfillstyle(SOLID_FILL, 6);
    r.bar(30, 20, 21, 11);  // corners in the wrong order
    EXPECT_EQ(count_colour(r, 6), 10 * 10);
    EXPECT_EQ(r.getpixel(21, 11), 6);
    EXPECT_EQ(r.getpixel(30, 20), 6);
}

TEST(Areas, ThickRectangleHasSquareCorners) {
    Raster r;
    r.setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    r.setcolor(13);
    r.rectangle(4, 4, 100, 50);
    // The thick outline reaches one pixel past the corners at (4, 4) and (100, 50), so columns 3
    // and 101 must be filled on all three rows around each.
    for (int d = -1; d <= 1; ++d) {
        EXPECT_EQ(r.getpixel(3, 4 + d), 13);
        EXPECT_EQ(r.getpixel(101, 50 + d), 13);
    }
    EXPECT_EQ(r.getpixel(3, 3), 13);
    // The band covers 3 to 5, so 6 is the first pixel inside it.
    EXPECT_EQ(r.getpixel(6, 6), 0);
}

TEST(Areas, FillStylesAreScreenAlignedPatterns) {
    Raster r;
    r.setfillstyle(INTERLEAVE_FILL, 14);
    r.bar(0, 0, 15, 7);
    for (int y = 0; y < 8; ++y) {
        std::string row;
        for (int x = 0; x < 8; ++x) row += r.getpixel(x, y) == 14 ? '1' : '0';
        EXPECT_EQ(row, y % 2 ? "00110011" : "11001100") << y;
    }
    // A bar that starts off the pattern grid keeps the screen's alignment.
    Raster s;
    s.setfillstyle(INTERLEAVE_FILL, 14);
    s.bar(3, 1, 10, 2);
    EXPECT_EQ(s.getpixel(3, 1), 14);   // row 1 = 00110011, x 3 -> 1
    EXPECT_EQ(s.getpixel(4, 1), 0);
    EXPECT_EQ(s.getpixel(4, 2), 14);   // row 2 = 11001100, x 4 -> 1

    // One bit per row, moving right, draws a diagonal of 8 pixels through (5, 5).
    const uint8_t falling[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    Raster u;
    u.setfillstyle(SOLID_FILL, 9);
    u.bar(0, 0, 7, 7);
    u.setfillpattern(falling, 15);
    u.bar(0, 0, 7, 7);
    EXPECT_EQ(u.fill_style(), USER_FILL);
    EXPECT_EQ(count_colour(u, 15), 8);
    EXPECT_EQ(count_colour(u, 9), 0);  // zero bits take the background index
    EXPECT_EQ(u.getpixel(5, 5), 15);

    u.setfillstyle(EMPTY_FILL, 15);
    u.bar(0, 0, 7, 7);
    // Every bit of the empty pattern is 0, so the fill colour 15 never appears and the bar wipes
    // the diagonal.
    EXPECT_EQ(count_colour(u, 0), 640 * 480);
}

TEST(Areas, FilledTriangleAndCircle) {
    Raster r;
    r.setcolor(15);
    r.setfillstyle(SOLID_FILL, 4);
    const Point tri[3] = {{100, 33}, {107, 18}, {114, 33}};
    r.fillpoly(tri, 3);
    EXPECT_EQ(r.getpixel(107, 28), 4);
    EXPECT_EQ(r.getpixel(100, 33), 15);
    EXPECT_EQ(r.getpixel(107, 18), 15);
    EXPECT_EQ(r.getpixel(99, 28), 0);
    // Just right of the apex, so the outline must come to a single pixel there.
    EXPECT_EQ(r.getpixel(108, 18), 0);

    Raster c;
    c.setcolor(12);
    c.circle(50, 50, 4);
    EXPECT_EQ(c.getpixel(54, 50), 12);
    EXPECT_EQ(c.getpixel(50, 46), 12);
    EXPECT_EQ(c.getpixel(50, 50), 0);
    // Radius 4 ends at x 54; 55 would mean it was drawn one too wide.
    EXPECT_EQ(c.getpixel(55, 50), 0);
}

TEST(WriteMode, ExclusiveOrTwiceRestores) {
    Raster r;
    scribble(r);
    const auto before = snapshot(r);
    r.setwritemode(XOR_PUT);
    r.setcolor(8);
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 40; y < 53; ++y) r.line(24, y, 200, y);
        r.setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
        r.line(300, 10, 300, 300);
        r.rectangle(5, 5, 60, 60);
        r.rectangle(70, 70, 70, 80);  // degenerate: a column
        r.setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
        r.setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
        r.line(400, 100, 500, 140);
        // Each pass has to start with the thin solid style of a new Raster. Left thick, the second
        // pass would draw different pixels from the first and not cancel them.
        r.setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
        if (pass == 0) {
            // Without this check, an XOR mode that drew nothing at all would also pass.
            EXPECT_NE(snapshot(r), before);
        }
    }
    EXPECT_EQ(snapshot(r), before);
}

TEST(Images, SaveAndRestoreAreByteIdentical) {
    Raster r;
    scribble(r);
    const auto before = snapshot(r);
    Image saved;
    ASSERT_TRUE(r.getimage(100, 50, 499, 249, saved));
    EXPECT_EQ(saved.width, 400);
    EXPECT_EQ(saved.height, 200);
    r.setfillstyle(SOLID_FILL, 11);
    r.bar(100, 50, 499, 249);
    EXPECT_NE(snapshot(r), before);
    r.putimage(100, 50, saved, COPY_PUT);
    EXPECT_EQ(snapshot(r), before);

    // The image equals what is already there, so the first XOR turns the area to 0 and the second
    // brings the image back.
    r.putimage(100, 50, saved, XOR_PUT);
    r.putimage(100, 50, saved, XOR_PUT);
    EXPECT_EQ(snapshot(r), before);
}

TEST(Images, PartsOffTheScreenAndAbsurdSizes) {
    Raster r;
    r.putpixel(0, 0, 9);
    Image img;
    ASSERT_TRUE(r.getimage(-2, -2, 1, 1, img));
    // The rectangle starts at -2, so screen pixel (0, 0) is at row 2, column 2 of a 4 by 4 image,
    // index 10.
    EXPECT_EQ(img.pixels[2 * 4 + 2], 9);
    EXPECT_EQ(img.pixels[0], 0);
    // Only the image's first two rows and columns fit; the pixel of colour 9 would fall at (640,
    // 480).
    r.putimage(638, 478, img, COPY_PUT);  // clipped, must not overrun
    EXPECT_EQ(r.getpixel(639, 479), 0);
    // 200001 pixels each way is about 40 billion bytes. The call must return false and also drop
    // the 16 pixels img still holds.
    EXPECT_FALSE(r.getimage(-100000, -100000, 100000, 100000, img));
    EXPECT_TRUE(img.pixels.empty());
}

TEST(Viewport, ClippingAndRelativeCoordinates) {
    Raster r;
    r.setviewport(100, 100, 199, 149, true);
    r.setfillstyle(SOLID_FILL, 3);
    r.bar(-50, -50, 500, 500);
    EXPECT_EQ(count_colour(r, 3), 100 * 50);
    // getpixel is viewport-relative too, so this reads screen (100, 100).
    EXPECT_EQ(r.getpixel(0, 0), 3);
    r.setcolor(5);
    r.line(-10, 10, 300, 10);
    EXPECT_EQ(count_colour(r, 5), 100);
    r.clearviewport();
    EXPECT_EQ(count_colour(r, 0), 640 * 480);

    r.setviewport(100, 100, 199, 149, false);
    r.putpixel(-1, -1, 7);
    // Row 200 in the viewport is screen row 300, and the line runs from screen x 0 to 1100.
    r.line(-100, 200, 1000, 200);  // still clipped by the screen edge
    // Back to the full screen, so the coordinates below are screen coordinates.
    r.setviewport(0, 0, 639, 479, true);
    EXPECT_EQ(r.getpixel(99, 99), 7);
    EXPECT_EQ(r.getpixel(0, 300), 5);
    EXPECT_EQ(r.getpixel(639, 300), 5);
}

TEST(Surface, HeightsAndDamage) {
    EXPECT_EQ(Raster(350).getmaxy(), 349);
    EXPECT_EQ(Raster(400).height(), 400);
    EXPECT_EQ(Raster(123).height(), 480);
    Raster r;
    const uint64_t d = r.damage();
    r.putpixel(1, 1, 1);
    EXPECT_GT(r.damage(), d);
    const uint64_t d2 = r.damage();
    (void)r.getpixel(1, 1);
    // Reading must not count as a change, or it would cause needless redraws.
    EXPECT_EQ(r.damage(), d2);
}

TEST(DrawingState, ScopesPutEverythingBackButThePalette) {
    Raster r;
    // Nearly every setting gets a value other than its default, so a field that the scope failed
    // to restore would show in the comparison with outer.
    r.setviewport(10, 20, 300, 200, false);
    r.setcolor(3);
    r.setlinestyle(USERBIT_LINE, 0x0F0F, THICK_WIDTH);
    r.setfillstyle(HATCH_FILL, 6);
    r.setwritemode(XOR_PUT);
    r.settextstyle(SMALL_FONT, VERT_DIR, 5);
    r.settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
    r.moveto(7, 9);
    const DrawingState outer = r.drawing_state();
    {
        const SavedDrawing keep(r);
        r.drawing_defaults();
        r.setviewport(100, 100, 120, 120, true);
        r.setcolor(9);
        {
            const SavedDrawing inner(r);
            r.setfillstyle(SOLID_FILL, 2);
            r.moveto(1, 1);
        }
        // The inner scope returns to the state at its own start, colour 9 included, and not to
        // outer.
        EXPECT_EQ(r.getcolor(), 9);
        EXPECT_EQ(r.getviewsettings(), (ViewPort{100, 100, 120, 120, true}));
        EXPECT_EQ(r.fill_style(), SOLID_FILL);
        // Made inside the scope on purpose: the palette is not part of the drawing state, so this
        // must outlast it.
        r.setpalette(3, 4);
    }
    EXPECT_EQ(r.drawing_state(), outer);
    EXPECT_EQ(r.getpalette()[3], Raster::ega_colour(4));
}

TEST(DrawingState, WholeScreenLiftsTheViewportForItsScope) {
    Raster r(350);
    r.setviewport(100, 100, 199, 149, true);
    r.setcolor(5);
    {
        const WholeScreen whole(r);
        EXPECT_EQ(r.getviewsettings(), (ViewPort{0, 0, 639, 349, true}));
        // Only the viewport and position are changed on entry, so the caller's colour still
        // applies inside.
        EXPECT_EQ(r.getcolor(), 5);
        r.putpixel(10, 10, 7);
        r.setcolor(2);
    }
    EXPECT_EQ(r.getviewsettings(), (ViewPort{100, 100, 199, 149, true}));
    EXPECT_EQ(r.getcolor(), 5);
    r.putpixel(10, 10, 8);  // inside the viewport again: screen (110, 110)
    EXPECT_EQ(r.getpixel(10, 10), 8);
    r.setviewport(0, 0, 639, 349, true);
    // The 7 drawn inside the scope is at screen (10, 10), while the 8 drawn after it was moved by
    // the restored viewport.
    EXPECT_EQ(r.getpixel(10, 10), 7);
    EXPECT_EQ(r.getpixel(110, 110), 8);
}
