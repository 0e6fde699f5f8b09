// Text output: the 8x8 bitmap font scaled by whole pixels, and the stroke
// fonts scaled from their natural size 4.
#include <cmath>

#include "fonts/fonts.h"
#include "raster/raster.h"

namespace gfx {
namespace {

// Halves go upward for either sign, 2.5 to 3 and -2.5 to -2, so points on both sides of a glyph's
// reference line round the same way.
int round_px(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Null stands for the bitmap font or no font set, so callers must test for it or rule out both.
// TRIPLEX_FONT gives the triplex font, and any other stroke number the small one.
const fonts::StrokeFont* stroke_font(const fonts::FontSet* set, int font) {
    if (!set || font == DEFAULT_FONT) return nullptr;
    return font == TRIPLEX_FONT ? &set->triplex : &set->small;
}

// The bitmap font has whole-pixel sizes only; a user size draws it at 1.
int bitmap_size(int charsize) { return charsize == USER_CHAR_SIZE ? 1 : charsize; }

}  // namespace

// An unknown font falls back to the 8x8 one. Size 0 is kept because it is USER_CHAR_SIZE; a
// negative size becomes 1, and 12 becomes 10.
void Raster::settextstyle(int font, int direction, int charsize) {
    st_.font = (font == TRIPLEX_FONT || font == SMALL_FONT) ? font : DEFAULT_FONT;
    st_.direction = direction == VERT_DIR ? VERT_DIR : HORIZ_DIR;
    st_.charsize = charsize < 0 ? 1 : (charsize > 10 ? 10 : charsize);
}

// One bad value rejects the whole call, which keeps zero out of the divisors in the stroke scales.
// The ratios are stored at any charsize but count only while it is USER_CHAR_SIZE.
void Raster::setusercharsize(int multx, int divx, int multy, int divy) {
    if (multx <= 0 || divx <= 0 || multy <= 0 || divy <= 0) return;
    st_.user_mx = multx;
    st_.user_dx = divx;
    st_.user_my = multy;
    st_.user_dy = divy;
}

void Raster::settextjustify(int horiz, int vert) {
    if (horiz >= LEFT_TEXT && horiz <= RIGHT_TEXT) st_.hjust = horiz;
    if (vert >= BOTTOM_TEXT && vert <= TOP_TEXT) st_.vjust = vert;
}

// Size 4 gives factor 1 and size 6 gives 1.5, the same as a user ratio of 3/2.
double Raster::stroke_scale_x() const {
    const fonts::StrokeFont* f = stroke_font(fonts_, st_.font);
    const double factor = st_.charsize == USER_CHAR_SIZE ? double(st_.user_mx) / st_.user_dx : st_.charsize / 4.0;
    return f ? f->scale_x * factor : 0;
}

double Raster::stroke_scale_y() const {
    const fonts::StrokeFont* f = stroke_font(fonts_, st_.font);
    const double factor = st_.charsize == USER_CHAR_SIZE ? double(st_.user_my) / st_.user_dy : st_.charsize / 4.0;
    return f ? f->scale_y * factor : 0;
}

int Raster::char_advance(uint8_t c) const {
    if (st_.font == DEFAULT_FONT) return 8 * bitmap_size(st_.charsize);
    const fonts::StrokeFont* f = stroke_font(fonts_, st_.font);
    if (!f) return 0;
    const fonts::StrokeGlyph& g = f->glyphs[c];
    // Each advance is rounded by itself, so the pen stays on whole pixels and textwidth's sum
    // equals the distance outtextxy moves the pen.
    return round_px((g.right - g.left) * stroke_scale_x());
}

int Raster::textwidth(std::string_view text) const {
    int w = 0;
    for (char c : text) w += char_advance(static_cast<uint8_t>(c));
    return w;
}

int Raster::textheight(std::string_view) const {
    if (st_.font == DEFAULT_FONT) return 8 * bitmap_size(st_.charsize);
    const fonts::StrokeFont* f = stroke_font(fonts_, st_.font);
    if (!f) return 0;
    // The capitals' top row and the baseline row both count: a scaled distance of 20 covers rows 0
    // to 20, which is 21.
    return round_px((f->baseline - f->cap_top) * stroke_scale_y()) + 1;
}

// u runs along the text, v down across it; origin is the box's top-left for
// horizontal text and its bottom-left for vertical text.
void Raster::text_pixel(const Point& origin, int u, int v) {
    if (st_.direction == HORIZ_DIR)
        plot(origin.x + u, origin.y + v, st_.colour);
    else
        plot(origin.x + v, origin.y - u, st_.colour);
}

// 0xFFFF is a solid pattern, so the caller's line style does not break up the glyphs.
void Raster::text_stroke(const Point& origin, int u1, int v1, int u2, int v2) {
    if (st_.direction == HORIZ_DIR)
        thin_line(origin.x + u1, origin.y + v1, origin.x + u2, origin.y + v2, 0xFFFF);
    else
        thin_line(origin.x + v1, origin.y - u1, origin.x + v2, origin.y - u2, 0xFFFF);
}

void Raster::draw_char(int pen, const Point& origin, uint8_t c) {
    if (!fonts_) return;
    if (st_.font == DEFAULT_FONT) {
        const int n = bitmap_size(st_.charsize);
        const auto& rows = fonts_->bitmap.glyphs[c];
        const int x0 = origin.x + pen, y0 = origin.y;
        // Two opposite corners are enough because the clip area is a rectangle. The writes below
        // bypass plot, and with clipping on visible() tests only the viewport, so this needs a
        // viewport that lies within the screen.
        if (n == 1 && st_.direction == HORIZ_DIR && visible(x0, y0) && visible(x0 + 7, y0 + 7)) {
            // The usual case, a whole glyph on the screen: write its rows.
            for (int r = 0; r < 8; ++r) {
                uint8_t* p = &pixels_[static_cast<size_t>(y0 + r) * kWidth + x0];
                for (int col = 0; col < 8; ++col)
                    if (rows[r] & (0x80 >> col)) p[col] = static_cast<uint8_t>(st_.colour);
            }
            return;
        }
        for (int r = 0; r < 8; ++r)
            for (int col = 0; col < 8; ++col)
                if (rows[r] & (0x80 >> col))
                    for (int i = 0; i < n; ++i)
                        for (int j = 0; j < n; ++j) text_pixel(origin, pen + col * n + i, r * n + j);
        return;
    }
    // The result cannot be null here: fonts_ was checked on entry and DEFAULT_FONT has returned.
    const fonts::StrokeFont& f = *stroke_font(fonts_, st_.font);
    const fonts::StrokeGlyph& g = f.glyphs[c];
    const double sx = stroke_scale_x(), sy = stroke_scale_y();
    // Subtracting g.left puts the glyph's left edge on the pen, and v is 0 at the capitals' top.
    auto u_of = [&](const fonts::StrokePoint& p) { return pen + round_px((p.x - g.left) * sx); };
    auto v_of = [&](const fonts::StrokePoint& p) { return round_px((p.y - f.cap_top) * sy); };
    for (const auto& poly : g.polylines) {
        // A single point is a dot; the loop below starts at 1 and would draw nothing for it.
        if (poly.size() == 1) text_pixel(origin, u_of(poly[0]), v_of(poly[0]));
        for (size_t i = 1; i < poly.size(); ++i)
            text_stroke(origin, u_of(poly[i - 1]), v_of(poly[i - 1]), u_of(poly[i]), v_of(poly[i]));
    }
}

void Raster::outtextxy(int x, int y, std::string_view text) {
    const int w = textwidth(text), h = textheight(text);
    x += st_.view.left;
    y += st_.view.top;
    Point origin;
    if (st_.direction == HORIZ_DIR) {
        origin.x = st_.hjust == CENTER_TEXT ? x - w / 2 : st_.hjust == RIGHT_TEXT ? x - w + 1 : x;
        origin.y = st_.vjust == VCENTER_TEXT ? y - h / 2 : st_.vjust == BOTTOM_TEXT ? y - h + 1 : y;
    } else {
        // The rotated box is h wide and w high; origin is its bottom-left.
        origin.x = st_.hjust == CENTER_TEXT ? x - h / 2 : st_.hjust == RIGHT_TEXT ? x - h + 1 : x;
        const int top = st_.vjust == VCENTER_TEXT ? y - w / 2 : st_.vjust == BOTTOM_TEXT ? y - w + 1 : y;
        // Vertical text starts at the bottom row and climbs: with top 10 and w 16, origin.y is 25
        // and u = 15 lands on row 10.
        origin.y = top + w - 1;
    }
    const bool saved_xor = st_.xor_mode;
    st_.xor_mode = false;  // text always copies
    int pen = 0;
    for (char ch : text) {
        const auto c = static_cast<uint8_t>(ch);
        draw_char(pen, origin, c);
        pen += char_advance(c);
    }
    st_.xor_mode = saved_xor;
    touch();
}

void Raster::outtext(std::string_view text) {
    outtextxy(st_.cp.x, st_.cp.y, text);
    // Only here does the text end at a simple new x; vertical, centred or right-justified text
    // leaves the position alone.
    if (st_.direction == HORIZ_DIR && st_.hjust == LEFT_TEXT) st_.cp.x += textwidth(text);
}

}  // namespace gfx
