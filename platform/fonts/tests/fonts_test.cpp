#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <unistd.h>

#include "fonts/fonts.h"

namespace {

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
    // The two triangles borrowed from their neighbours point opposite ways.
    EXPECT_NE(font.glyphs[16], font.glyphs[17]);
    EXPECT_NE(font.glyphs['A'], font.glyphs['B']);
}

TEST(BitmapFont, MissingOrForeignFileIsAnError) {
    fonts::BitmapFont font;
    std::string error;
    EXPECT_EQ(fonts::load_bitmap_font("/nonexistent/font.psf.gz", font, error), -1);
    EXPECT_NE(error.find("/nonexistent/font.psf.gz"), std::string::npos);
    TempFile junk("not a font at all");
    EXPECT_EQ(fonts::load_bitmap_font(junk.path, font, error), -1);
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
    EXPECT_EQ(fonts::load_stroke_font(cut.path, font, error), -1);
    EXPECT_NE(error.find("record 1"), std::string::npos);
}

TEST(StrokeFont, RecordsMayContinueOnTheNextLine) {
    std::string file;
    for (int i = 0; i < 95; ++i) file += "  501  1JZ\n";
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
    EXPECT_GT(set.triplex.scale_y, set.small.scale_y * 2.9);
}
