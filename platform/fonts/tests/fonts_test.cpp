/*
 * Checks the code page mapping and the font loaders, with the installed font files for the good
 * cases and short-lived files for malformed or specially built input. The triangle test judges
 * shape and not exact bytes: ink turns a glyph to a common direction and filled_triangle measures
 * its lines there, so one check serves all four directions.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <unistd.h>

#include "fonts/fonts.h"

namespace {

// Holds content in a uniquely named file for the object's lifetime. mkstemp creates the file
// empty, and the stream then reopens it by path to fill it.
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& content) {
        char name[] = "/tmp/fonts_test_XXXXXX";
        const int fd = mkstemp(name);
        close(fd);
        path = name;
        std::ofstream(path, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(path.c_str()); }
};

bool blank(const std::array<uint8_t, 8>& g) {
    for (uint8_t row : g)
        if (row) return false;
    return true;
}

}  // namespace

TEST(Cp437, RoundTripsEveryCode) {
    for (int c = 1; c < 256; ++c)
        EXPECT_EQ(fonts::unicode_to_cp437(fonts::cp437_to_unicode(static_cast<uint8_t>(c))), c) << c;
    EXPECT_EQ(fonts::cp437_to_unicode(0x84), U'\u00E4');
    EXPECT_EQ(fonts::cp437_to_unicode(30), U'\u25B2');
    EXPECT_EQ(fonts::unicode_to_cp437(U'\u20AC'), -1);
}

TEST(BitmapFont, EveryPrintableCodeHasAGlyph) {
    fonts::BitmapFont font;
    std::string error;
    ASSERT_EQ(fonts::load_bitmap_font(fonts::kBitmapFontPath, font, error), 0) << error;
    EXPECT_TRUE(blank(font.glyphs[0]));
    EXPECT_TRUE(blank(font.glyphs[' ']));
    EXPECT_TRUE(blank(font.glyphs[255]));  // no-break space
    for (int c = 1; c < 255; ++c) {
        if (c != ' ') {
            EXPECT_FALSE(blank(font.glyphs[c])) << c;
        }
    }
    EXPECT_NE(font.glyphs['A'], font.glyphs['B']);
}

namespace {

enum class Points { Right, Left, Up, Down };

// Ink of a glyph seen turned so that it points right: along runs from its
// base towards its tip, across from one side to the other.
bool ink(const std::array<uint8_t, 8>& g, Points p, int along, int across) {
    // Bit 7 is the leftmost column. For Up, along 0 is row 7, the bottom; for Left it is column 7.
    int row = across, col = along;
    if (p == Points::Left) col = 7 - along;
    if (p == Points::Up) row = 7 - along, col = across;
    if (p == Points::Down) row = along, col = across;
    return (g[row] >> (7 - col)) & 1;
}

// A filled triangle: every line across holds one run of ink, all runs start
// at the base, and they grow to the middle and shrink again. An arrow fails:
// its head's lines do not start where its shaft does.
bool filled_triangle(const std::array<uint8_t, 8>& g, Points p) {
    // The right-pointing triangle gives lengths 1, 3, 5, 7, 5, 3, 1 from base 0. The up-pointing
    // one gives 2, 4, 6, 7, 6, 4, 2 from base 1, because its bottom row is blank; so the base is
    // taken from the first line with ink and not assumed to be 0.
    int base = -1, lines = 0, previous = 0;
    bool shrinking = false;
    for (int across = 0; across < 8; ++across) {
        int first = -1, length = 0;
        for (int along = 0; along < 8; ++along) {
            if (!ink(g, p, along, across)) continue;
            if (first < 0) first = along;
            if (along != first + length) return false;  // a second run
            ++length;
        }
        if (length == 0) continue;
        if (base >= 0 && first != base) return false;
        base = first;
        ++lines;
        if (length < previous) shrinking = true;
        // Equal neighbouring lengths pass; only growth after a shrink fails.
        if (shrinking && length > previous) return false;
        previous = length;
    }
    return lines >= 5;
}

}  // namespace

TEST(BitmapFont, TrianglesAreFilledAndPointTheirWay) {
    fonts::BitmapFont font;
    std::string error;
    ASSERT_EQ(fonts::load_bitmap_font(fonts::kBitmapFontPath, font, error), 0) << error;
    const struct {
        int code;
        Points way;
    } cases[] = {{16, Points::Right}, {17, Points::Left}, {30, Points::Up}, {31, Points::Down}};
    for (const auto& c : cases) {
        EXPECT_TRUE(filled_triangle(font.glyphs[c.code], c.way)) << c.code;
        for (const auto& other : cases) {
            // Seen the wrong way, the runs start at different places: the right-pointing triangle
            // read as Left starts at 7 in its first row and at 5 in the next.
            if (other.way != c.way) {
                EXPECT_FALSE(filled_triangle(font.glyphs[c.code], other.way)) << c.code;
            }
        }
    }
    // The console font's arrows are not taken for triangles.
    EXPECT_FALSE(filled_triangle(font.glyphs[26], Points::Right));  // the right arrow
    EXPECT_FALSE(filled_triangle(font.glyphs[24], Points::Up));     // the up arrow
}

TEST(BitmapFont, MissingOrForeignFileIsAnError) {
    fonts::BitmapFont font;
    std::string error;
    EXPECT_EQ(fonts::load_bitmap_font("/nonexistent/font.psf.gz", font, error), -1);
    EXPECT_NE(error.find("/nonexistent/font.psf.gz"), std::string::npos);
    TempFile junk("not a font at all");
    EXPECT_EQ(fonts::load_bitmap_font(junk.path, font, error), -1);
    // The signature, height and mode pass, so the size check is what rejects this: mode 3 means
    // 512 glyphs, which need 4 + 512 * 8 = 4100 bytes, and the file has 104.
    TempFile truncated(std::string("\x36\x04\x03\x08", 4) + std::string(100, 'x'));
    EXPECT_EQ(fonts::load_bitmap_font(truncated.path, font, error), -1);
}

TEST(StrokeFont, ParsesRecordsAndRejectsBadOnes) {
    fonts::StrokeFont font;
    std::string error;
    ASSERT_EQ(fonts::load_stroke_font(fonts::kSmallFontPath, font, error), 0) << error;
    EXPECT_EQ(font.glyphs['X'].right - font.glyphs['X'].left, 20);
    EXPECT_EQ(font.glyphs['X'].polylines.size(), 2u);
    EXPECT_TRUE(font.glyphs[' '].polylines.empty());

    EXPECT_EQ(fonts::load_stroke_font("/nonexistent.jhf", font, error), -1);
    // A record announcing more pairs than the file holds.
    TempFile cut("  524 40H\\KFY[ RYFK[\n");
    // 40 pairs need 80 characters but only 12 follow, and no further line comes to complete them.
    EXPECT_EQ(fonts::load_stroke_font(cut.path, font, error), -1);
    EXPECT_NE(error.find("record 1"), std::string::npos);
}

TEST(StrokeFont, RecordsMayContinueOnTheNextLine) {
    std::string file;
    // A count of 1 covers only the bearings, so these glyphs are blank; 95 of them take codes 32
    // to 126 and the next record becomes 127.
    for (int i = 0; i < 95; ++i) file += "  501  1JZ\n";
    // Six pairs are 12 characters, split 6 and 6. The space opening the second line belongs to the
    // pen-lift pair " R", which separates the two strokes.
    file += "  524  6H\\KFY[\n RYFK[\n";
    TempFile split(file);
    fonts::StrokeFont font;
    std::string error;
    ASSERT_EQ(fonts::load_stroke_font(split.path, font, error), 0) << error;
    EXPECT_EQ(font.glyphs[127].polylines.size(), 2u);
}

TEST(FontSet, LoadsAllThree) {
    fonts::FontSet set;
    std::string error;
    ASSERT_EQ(fonts::load_fonts(set, error), 0) << error;
    // The ratio is (20/21) / (6/21), about 3.33.
    EXPECT_GT(set.triplex.scale_y, set.small.scale_y * 2.9);
}
