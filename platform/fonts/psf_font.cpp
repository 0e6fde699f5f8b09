// The 8x8 console font (gzip-compressed PSF version 1 with a Unicode table),
// picked apart into the 256 glyphs of code page 437.
#include "fonts/fonts.h"

#include <zlib.h>

#include <map>

namespace fonts {
namespace {

// Glyphs drawn here (rows top first): those the console font does not have,
// and the four triangles, which it draws as arrows.
struct ExtraGlyph {
    uint8_t code;
    bool always;  // instead of the console font's glyph, even when it has one
    std::array<uint8_t, 8> rows;
};
constexpr ExtraGlyph kExtra[] = {
    {16, true, {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}},    // right-pointing triangle
    {17, true, {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}},    // left-pointing triangle
    {30, true, {0x10, 0x38, 0x38, 0x7C, 0x7C, 0xFE, 0xFE, 0x00}},    // up-pointing triangle
    {31, true, {0xFE, 0xFE, 0x7C, 0x7C, 0x38, 0x38, 0x10, 0x00}},    // down-pointing triangle
    {127, false, {0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xC6, 0xFE, 0x00}},  // house
    {158, false, {0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7}},  // peseta
    {169, false, {0x00, 0x00, 0x00, 0xFE, 0xC0, 0xC0, 0x00, 0x00}},  // reversed not
    {236, false, {0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00}},  // infinity
    {239, false, {0x38, 0x6C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x00}},  // intersection
    {240, false, {0x00, 0xFE, 0x00, 0xFE, 0x00, 0xFE, 0x00, 0x00}},  // identical to
};

bool read_all(const std::string& path, std::string& data) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[4096];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) data.append(buf, static_cast<size_t>(n));
    bool ok = n == 0;
    gzclose(f);
    return ok;
}

}  // namespace

int load_bitmap_font(const std::string& path, BitmapFont& out, std::string& error) {
    std::string data;
    if (!read_all(path, data)) {
        error = "cannot read font " + path;
        return -1;
    }
    auto byte = [&](size_t i) { return static_cast<uint8_t>(data[i]); };
    if (data.size() < 4 || byte(0) != 0x36 || byte(1) != 0x04) {
        error = "not a PSF font: " + path;
        return -1;
    }
    const int mode = byte(2);
    const size_t height = byte(3);
    const size_t count = (mode & 1) ? 512 : 256;
    const size_t table = 4 + count * height;
    if (height != 8 || !(mode & 6) || data.size() < table) {
        error = "not an 8x8 PSF font with a Unicode table: " + path;
        return -1;
    }
    std::map<char32_t, size_t> glyph_of;
    size_t glyph = 0;
    bool in_sequence = false;  // combining sequences name no single character
    for (size_t i = table; i + 1 < data.size() && glyph < count; i += 2) {
        const char32_t v = byte(i) | (byte(i + 1) << 8);
        if (v == 0xFFFF) {
            ++glyph;
            in_sequence = false;
        } else if (v == 0xFFFE) {
            in_sequence = true;
        } else if (!in_sequence) {
            glyph_of.emplace(v, glyph);
        }
    }
    out = BitmapFont{};
    for (int c = 0; c < 256; ++c) {
        const auto code = static_cast<uint8_t>(c);
        const auto it = glyph_of.find(cp437_to_unicode(code));
        if (it == glyph_of.end() || c == 0) continue;
        for (size_t r = 0; r < 8; ++r) out.glyphs[code][r] = byte(4 + it->second * 8 + r);
    }
    for (const ExtraGlyph& e : kExtra)
        if (e.always || glyph_of.find(cp437_to_unicode(e.code)) == glyph_of.end()) out.glyphs[e.code] = e.rows;
    return 0;
}

}  // namespace fonts
