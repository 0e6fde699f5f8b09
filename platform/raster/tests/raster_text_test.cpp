/*
 * Draws short strings with the raster's text calls and checks the ink left behind and the text
 * sizes reported. Each test starts from a fresh raster, draws on it or asks it for sizes, and
 * reduces the non-zero pixels to a bounding box that is held against the expected cell. Many
 * bounds are inequalities because a glyph need not fill its cell. The font set is the one thing
 * the tests share; it is loaded once, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "fonts/fonts.h"
#include "raster/raster.h"

using namespace gfx;

namespace {

// The statics load the fonts on the first call and keep both the set and the outcome. After a
// failed load each call reports the failure again, but the test goes on.
const fonts::FontSet& font_set() {
    static fonts::FontSet set;
    static bool loaded = [] {
        std::string error;
        return fonts::load_fonts(set, error) == 0;
    }();
    EXPECT_TRUE(loaded);
    return set;
}

struct Box {
    // Starts inside out, so the first inked pixel replaces all four values. Without ink x2 stays
    // -1, which is what empty() looks for.
    int x1 = 9999, y1 = 9999, x2 = -1, y2 = -1;
    bool empty() const { return x2 < 0; }
};

// Both corners are inclusive: a full 8-pixel cell at x = 100 gives x1 = 100 and x2 = 107. Colour 0
// counts as background.
Box ink(const Raster& r) {
    Box b;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            if (r.pixels()[y * r.width() + x]) {
                b.x1 = std::min(b.x1, x);
                b.y1 = std::min(b.y1, y);
                b.x2 = std::max(b.x2, x);
                b.y2 = std::max(b.y2, y);
            }
    return b;
}

Raster with_fonts() {
    Raster r;
    r.set_fonts(&font_set());
    return r;
}

}  // namespace

TEST(BitmapText, EveryGlyphIsEightPixelsWide) {
    Raster r = with_fonts();
    EXPECT_EQ(r.textwidth("X"), 8);
    EXPECT_EQ(r.textwidth("XXXXXXX"), 56);
    EXPECT_EQ(r.textheight("X"), 8);
    // Code 0 is left out because it would end the string. A new raster for each code keeps the
    // boxes from running together.
    for (int c = 1; c < 256; ++c) {
        Raster g = with_fonts();
        const char s[2] = {static_cast<char>(c), 0};
        g.outtextxy(100, 50, s);
        const Box b = ink(g);
        // A glyph without ink has no box to compare.
        if (b.empty()) continue;
        EXPECT_GE(b.x1, 100) << c;
        EXPECT_LE(b.x2, 107) << c;
        EXPECT_GE(b.y1, 50) << c;
        EXPECT_LE(b.y2, 57) << c;
    }
    // Size 2 doubles the cell: 2 characters * 8 * 2 = 32 wide, 8 * 2 = 16 high.
    r.settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    EXPECT_EQ(r.textwidth("AB"), 32);
    EXPECT_EQ(r.textheight("AB"), 16);
}

TEST(BitmapText, JustificationAnchors) {
    // Centred text starts half its size before the anchor: 100 - 8 = 92 and 100 - 4 = 96. Right
    // and bottom text ends on the anchor pixel itself: 100 - 15 = 85 and 100 - 7 = 93.
    struct Case {
        int h, v;
        Box box;  // the 16x8 box of "MW" drawn at (100, 100)
    } cases[] = {
        {LEFT_TEXT, TOP_TEXT, {100, 100, 115, 107}},
        {CENTER_TEXT, CENTER_TEXT, {92, 96, 107, 103}},
        {RIGHT_TEXT, BOTTOM_TEXT, {85, 93, 100, 100}},
    };
    for (const Case& c : cases) {
        Raster r = with_fonts();
        r.settextjustify(c.h, c.v);
        r.outtextxy(100, 100, "MW");
        const Box b = ink(r);
        EXPECT_GE(b.x1, c.box.x1) << c.h;
        EXPECT_LE(b.x2, c.box.x2) << c.h;
        EXPECT_GE(b.y1, c.box.y1) << c.h;
        EXPECT_LE(b.y2, c.box.y2) << c.h;
        EXPECT_GE(b.x2 - b.x1, 12) << c.h;  // the glyphs are really there
    }
}

TEST(BitmapText, VerticalTextReadsUpwards) {
    Raster r = with_fonts();
    r.settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    r.settextjustify(LEFT_TEXT, BOTTOM_TEXT);
    r.outtextxy(100, 100, "MW");
    const Box b = ink(r);
    EXPECT_GE(b.x1, 100);
    EXPECT_LE(b.x2, 107);
    // The 16-pixel length now runs up from the anchor row, 100 - 15 = 85, while the 8-pixel cell
    // height lies along x.
    EXPECT_GE(b.y1, 85);
    EXPECT_LE(b.y2, 100);
    EXPECT_GE(b.y2 - b.y1, 12);
}

TEST(BitmapText, TextCopiesEvenInXorModeAndOuttextAdvances) {
    Raster r = with_fonts();
    r.setwritemode(XOR_PUT);
    r.outtextxy(10, 10, "A");
    // If text obeyed XOR_PUT, this second copy would cancel the first and leave no ink.
    r.outtextxy(10, 10, "A");
    EXPECT_FALSE(ink(r).empty());
    r.moveto(20, 30);
    r.outtext("abc");
    // Three characters of 8 pixels move the position from 20 to 44.
    EXPECT_EQ(r.getx(), 44);
}

TEST(StrokeText, SmallAndTriplexMetrics) {
    Raster r = with_fonts();
    r.settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    EXPECT_EQ(r.textwidth("X"), 6);
    EXPECT_EQ(r.textheight("X"), 7);
    // Ten rule columns of 7 X's plus 10 pixels fit right of x = 102.
    EXPECT_LE(102 + 10 * (r.textwidth("XXXXXXX") + 10), 640);
    r.setcolor(14);
    r.outtextxy(200, 100, "X");
    Box b = ink(r);
    // The rows are exact because the X reaches the top and bottom of its 7-pixel height: 100 to
    // 106.
    EXPECT_EQ(b.y1, 100);
    EXPECT_EQ(b.y2, 106);
    EXPECT_GE(b.x1, 200);
    EXPECT_LE(b.x2, 205);

    r.settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    EXPECT_EQ(r.textheight("X"), 21);
    EXPECT_EQ(r.textwidth("X"), 18);

    r.settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    // The ratios apply to the 6 by 7 cell seen at size 4: 6 * 1/1 = 6 wide, 7 * 6/7 = 6 high.
    r.setusercharsize(1, 1, 6, 7);
    EXPECT_EQ(r.textwidth("X"), 6);
    EXPECT_EQ(r.textheight("X"), 6);
    r.settextstyle(SMALL_FONT, HORIZ_DIR, 8);
    EXPECT_EQ(r.textwidth("X"), 12);
}

TEST(StrokeText, VerticalCentredBottomJustified) {
    Raster r = with_fonts();
    r.settextstyle(SMALL_FONT, VERT_DIR, 4);
    r.settextjustify(CENTER_TEXT, BOTTOM_TEXT);
    r.outtextxy(300, 200, "NAME");
    const Box b = ink(r);
    // textwidth measures along the text even when it is vertical, so here it limits the rows, from
    // 200 - w + 1 to 200.
    const int w = r.textwidth("NAME");
    EXPECT_GE(b.x1, 300 - 3);
    EXPECT_LE(b.x2, 300 + 3);
    EXPECT_LE(b.y2, 200);
    EXPECT_GE(b.y1, 200 - w + 1);
    EXPECT_GT(b.y2 - b.y1, w / 2);
}

TEST(StrokeText, WithoutFontsNothingIsDrawn) {
    Raster r;
    r.outtextxy(10, 10, "abc");
    EXPECT_TRUE(ink(r).empty());
    // Measuring still works without fonts, at 8 pixels a character: 3 * 8 = 24.
    EXPECT_EQ(r.textwidth("abc"), 24);
}
