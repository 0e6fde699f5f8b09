// The three fonts the raster draws text with: the 8x8 code page 437 bitmap
// font and the small and triplex stroke fonts, loaded from their Debian files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fonts {

inline constexpr const char* kBitmapFontPath = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";
inline constexpr const char* kSmallFontPath = "/usr/share/hershey-fonts/rowmans.jhf";
inline constexpr const char* kTriplexFontPath = "/usr/share/hershey-fonts/rowmant.jhf";

// 256 glyphs of 8 rows, top row first, most significant bit leftmost.
struct BitmapFont {
    std::array<std::array<uint8_t, 8>, 256> glyphs{};
};

// One stroke glyph in font units (y grows downwards, baseline at
// StrokeFont::baseline). Each polyline is drawn as connected segments.
struct StrokePoint {
    int8_t x, y;
};
struct StrokeGlyph {
    int left = 0, right = 0;  // advance = right - left
    std::vector<std::vector<StrokePoint>> polylines;
};

struct StrokeFont {
    std::array<StrokeGlyph, 256> glyphs{};  // codes 32..126 are filled
    int cap_top = -12;  // top of the capitals, font units
    int baseline = 9;   // bottom of the capitals, font units
    // Pixels per font unit at character size 4 (the font's natural size).
    double scale_x = 0;
    double scale_y = 0;
};

struct FontSet {
    BitmapFont bitmap;
    StrokeFont small;
    StrokeFont triplex;
};

// Each loader returns 0, or -1 with a one-line reason in error (the file is
// missing, unreadable or not in the expected format).
int load_bitmap_font(const std::string& path, BitmapFont& out, std::string& error);
// scale_x and scale_y are left for the caller (load_fonts sets them).
int load_stroke_font(const std::string& path, StrokeFont& out, std::string& error);
// Loads all three from the standard paths and sets the stroke scales so that
// "X" in the small font at size 4 is 6 pixels wide and 7 high, and the
// triplex font is three times that size.
int load_fonts(FontSet& out, std::string& error);

// Code page 437 <-> Unicode (0 maps to U+0000; 1..31 and 127 are the
// graphic characters of the code page).
char32_t cp437_to_unicode(uint8_t code);
// -1 when the code page has no such character.
int unicode_to_cp437(char32_t cp);
// Appends the codes of UTF-8 text; false if it is not UTF-8 or holds a
// character the code page lacks (or U+0000).
bool utf8_to_cp437(const std::string& text, std::vector<int>& codes);

}  // namespace fonts
