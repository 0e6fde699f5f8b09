// Surface, palette, drawing state and the line and area primitives.
#include "raster/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace gfx {
namespace {

// Indexed by fill style. Each row is an 8 by 8 cell, one byte per screen row, with the top bit at
// the left.
constexpr uint8_t kFillPatterns[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // light slashes
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // slashes
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // backslashes
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // light backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dots
};

constexpr uint16_t kLinePatterns[4] = {0xFFFF, 0xCCCC, 0xF8F8, 0xF0F0};

// Any height other than 350 or 400 becomes 480, so a raster always has one of three sizes.
int clamp_height(int h) { return (h == 350 || h == 400) ? h : 480; }

}  // namespace

// height_ has to be initialised before pixels_, whose size is computed from it; the order of
// declaration in the class decides this.
Raster::Raster(int height)
    : height_(clamp_height(height)), pixels_(static_cast<size_t>(kWidth) * height_, 0) {
    graphdefaults();
}

// --- palette ---

Rgb6 Raster::ega_colour(int code) {
    // Each component has two bits, the primary worth 42 and the secondary 21, which gives the
    // levels 0, 21, 42 and 63. Code 20 has bits 4 and 2 set: red 42, green 21, blue 0.
    auto component = [code](int primary, int secondary) {
        return static_cast<uint8_t>(((code >> primary) & 1) * 42 + ((code >> secondary) & 1) * 21);
    };
    return {component(2, 5), component(1, 4), component(0, 3)};
}

Palette Raster::default_palette() {
    static constexpr int kCodes[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    Palette p;
    for (int i = 0; i < 16; ++i) p[i] = ega_colour(kCodes[i]);
    return p;
}

// shown_ is what pixel values look like, palette_ what was set. Entry 0 of shown_ borrows the
// background's colour, so palette_[0] survives and comes back when the background returns to 0.
// Every palette change has to end here.
void Raster::update_shown() {
    shown_ = palette_;
    if (bkcolor_ != 0) shown_[0] = palette_[bkcolor_];
    touch();
}

void Raster::setpalette(int entry, int ega_code) {
    if (entry < 0 || entry > 15) return;
    palette_[entry] = ega_colour(ega_code & 63);
    // Setting entry 0 directly cancels a background borrowed from another entry; otherwise the new
    // colour would stay hidden.
    if (entry == 0) bkcolor_ = 0;
    update_shown();
}

void Raster::setrgbpalette(int entry, int r, int g, int b) {
    if (entry < 0 || entry > 15) return;
    palette_[entry] = {static_cast<uint8_t>(r & 63), static_cast<uint8_t>(g & 63), static_cast<uint8_t>(b & 63)};
    if (entry == 0) bkcolor_ = 0;
    update_shown();
}

void Raster::setallpalette(const Palette& palette) {
    // Going through setrgbpalette masks each component to six bits, and entry 0 resets the
    // background colour.
    for (int i = 0; i < 16; ++i) setrgbpalette(i, palette[i].r, palette[i].g, palette[i].b);
}

void Raster::setbkcolor(int colour) {
    bkcolor_ = colour & 15;
    update_shown();
}

// --- drawing state ---

void Raster::graphdefaults() {
    palette_ = default_palette();
    bkcolor_ = 0;
    update_shown();
    drawing_defaults();
}

// Leaves the palette and the pixels alone. The pattern last given to setfillpattern also stays, so
// a later USER_FILL can still use it.
void Raster::drawing_defaults() {
    st_.colour = 15;
    setlinestyle(SOLID_LINE, 0xFFFF, NORM_WIDTH);
    setfillstyle(SOLID_FILL, 15);
    st_.xor_mode = false;
    st_.view = {0, 0, kWidth - 1, height_ - 1, true};
    st_.cp = {0, 0};
    st_.font = DEFAULT_FONT;
    st_.direction = HORIZ_DIR;
    st_.charsize = 1;
    st_.user_mx = st_.user_dx = st_.user_my = st_.user_dy = 1;
    st_.hjust = LEFT_TEXT;
    st_.vjust = TOP_TEXT;
}

void Raster::setlinestyle(int style, uint16_t pattern, int thickness) {
    // An unknown style leaves the style, pattern and thickness all unchanged. The check also keeps
    // the index into kLinePatterns in range.
    if (style < SOLID_LINE || style > USERBIT_LINE) return;
    st_.line_style = style;
    st_.line_pattern = style == USERBIT_LINE ? pattern : kLinePatterns[style];
    st_.thickness = thickness == THICK_WIDTH ? THICK_WIDTH : NORM_WIDTH;
}

void Raster::setfillstyle(int style, int colour) {
    if (style < EMPTY_FILL || style > USER_FILL) return;
    st_.fill_style = style;
    st_.fill_colour = colour & 15;
    // The pattern is copied into the state, so filling never has to ask which style is set.
    if (style == USER_FILL)
        st_.fill_pattern = st_.user_pattern;
    else
        std::memcpy(st_.fill_pattern.data(), kFillPatterns[style], 8);
}

void Raster::setfillpattern(const uint8_t pattern[8], int colour) {
    // Stored first, because setfillstyle copies user_pattern into the active pattern.
    std::memcpy(st_.user_pattern.data(), pattern, 8);
    setfillstyle(USER_FILL, colour);
}

void Raster::setviewport(int left, int top, int right, int bottom, bool clip) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, kWidth - 1);
    bottom = std::min(bottom, height_ - 1);
    // A rectangle that is empty after the cut to the screen changes nothing. Because of this the
    // stored viewport always lies on the screen, which clearviewport relies on when it writes rows
    // without a test.
    if (left > right || top > bottom) return;
    st_.view = {left, top, right, bottom, clip};
    st_.cp = {0, 0};
}

// --- pixels ---

void Raster::plot_line_pixel(int x, int y) {
    // Takes screen coordinates, with the viewport's offset already added. It does not call touch;
    // the public drawing calls do that once at their end.
    if (!visible(x, y)) return;
    uint8_t& p = pixels_[static_cast<size_t>(y) * kWidth + x];
    p = st_.xor_mode ? static_cast<uint8_t>(p ^ st_.colour) : static_cast<uint8_t>(st_.colour);
}

void Raster::cleardevice() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    // The current position goes back to the viewport's corner, as positions are relative to the
    // viewport.
    st_.cp = {0, 0};
    touch();
}

void Raster::clearviewport() {
    for (int y = st_.view.top; y <= st_.view.bottom; ++y)
        std::memset(&pixels_[static_cast<size_t>(y) * kWidth + st_.view.left], 0, st_.view.right - st_.view.left + 1);
    st_.cp = {0, 0};
    touch();
}

void Raster::putpixel(int x, int y, int colour) {
    plot(x + st_.view.left, y + st_.view.top, colour & 15);
    touch();
}

int Raster::getpixel(int x, int y) const {
    x += st_.view.left;
    y += st_.view.top;
    // Only the screen's edge limits reading: a point outside the viewport still gives its pixel,
    // while one off the screen gives 0.
    if (x < 0 || x >= kWidth || y < 0 || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * kWidth + x];
}

// --- lines ---

// Bresenham in screen coordinates, both end points included; the pattern's
// top bit goes with the first pixel.
void Raster::thin_line(int x1, int y1, int x2, int y2, uint16_t pattern) {
    // dy is kept negative, so err balances both axes in one sum. From 0,0 to 3,1 err starts at 3 -
    // 1 = 2 and the pixels are 0,0 then 1,0 then 2,1 then 3,1. Each pixel is visited once, so
    // drawing the same line twice in exclusive-or mode restores what was there.
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    // A line with both ends visible lies wholly inside the (convex) clip
    // area: no pixel needs testing.
    if (pattern == 0xFFFF && visible(x1, y1) && visible(x2, y2)) {
        uint8_t* p = &pixels_[static_cast<size_t>(y1) * kWidth + x1];
        const int step_y = sy * kWidth;
        const auto c = static_cast<uint8_t>(st_.colour);
        for (;;) {
            *p = st_.xor_mode ? static_cast<uint8_t>(*p ^ c) : c;
            if (x1 == x2 && y1 == y2) break;
            const int e2 = 2 * err;
            // Both tests use the e2 taken before either step, so a single pass can move in x and y
            // together, which makes a diagonal step.
            if (e2 >= dy) {
                err += dy;
                x1 += sx;
                p += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y1 += sy;
                p += step_y;
            }
        }
        return;
    }
    // i counts hidden pixels too, so clipping does not shift the dashes. The pattern repeats every
    // 16 pixels.
    for (int i = 0;; ++i) {
        if (pattern & (0x8000u >> (i & 15))) plot_line_pixel(x1, y1);
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void Raster::styled_line(int x1, int y1, int x2, int y2) {
    thin_line(x1, y1, x2, y2, st_.line_pattern);
    if (st_.thickness != THICK_WIDTH) return;
    // A mostly horizontal line has one pixel per column, so copies one row above and below thicken
    // it without overlapping; a steeper line gets copies to the left and right for the same
    // reason.
    if (std::abs(x2 - x1) >= std::abs(y2 - y1)) {
        thin_line(x1, y1 - 1, x2, y2 - 1, st_.line_pattern);
        thin_line(x1, y1 + 1, x2, y2 + 1, st_.line_pattern);
    } else {
        thin_line(x1 - 1, y1, x2 - 1, y2, st_.line_pattern);
        thin_line(x1 + 1, y1, x2 + 1, y2, st_.line_pattern);
    }
}

void Raster::line(int x1, int y1, int x2, int y2) {
    styled_line(x1 + st_.view.left, y1 + st_.view.top, x2 + st_.view.left, y2 + st_.view.top);
    touch();
}

void Raster::lineto(int x, int y) {
    line(st_.cp.x, st_.cp.y, x, y);
    st_.cp = {x, y};
}

void Raster::rectangle(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const int l = left + st_.view.left, t = top + st_.view.top;
    const int r = right + st_.view.left, b = bottom + st_.view.top;
    // Thick edges overlap at the corners so that these come out square;
    // thin ones meet without overlap so that exclusive-or drawing is exact.
    const int grow = st_.thickness == THICK_WIDTH ? 1 : 0;
    // The horizontal edges own the corners. For a thin rectangle 0,0 to 3,3 they cover rows 0 and
    // 3, and the sides cover rows 1 and 2.
    styled_line(l - grow, t, r + grow, t);
    // A rectangle of height or width zero has two edges in one place; drawing both would cancel
    // them in exclusive-or mode.
    if (b != t) styled_line(l - grow, b, r + grow, b);
    if (b - t >= 2) {
        styled_line(l, t + 1 - grow, l, b - 1 + grow);
        if (r != l) styled_line(r, t + 1 - grow, r, b - 1 + grow);
    }
    touch();
}

// --- areas ---

void Raster::fill_span(int y, int x1, int x2) {
    // Clipping comes before any pixel address is formed, so callers may pass spans that lie partly
    // or wholly outside. Without viewport clipping the screen's edge is still the limit.
    if (st_.view.clip) {
        if (y < st_.view.top || y > st_.view.bottom) return;
        x1 = std::max(x1, st_.view.left);
        x2 = std::min(x2, st_.view.right);
    } else {
        if (y < 0 || y >= height_) return;
        x1 = std::max(x1, 0);
        x2 = std::min(x2, kWidth - 1);
    }
    if (x1 > x2) return;
    uint8_t* row = &pixels_[static_cast<size_t>(y) * kWidth];
    // The pattern is tied to screen coordinates, not to the shape, so areas filled side by side
    // join without a seam.
    const uint8_t bits = st_.fill_pattern[y & 7];
    // A row of all ones or all zeros has a single colour and needs no pattern lookup.
    if (bits == 0xFF || bits == 0) {
        std::memset(row + x1, bits ? st_.fill_colour : 0, x2 - x1 + 1);
        return;
    }
    uint8_t cycle[8];
    // Clear pattern bits write colour 0 and do not let the old pixels through. Bits 0x88 with
    // colour 4 give 4 0 0 0 4 0 0 0.
    for (int i = 0; i < 8; ++i) cycle[i] = (bits & (0x80 >> i)) ? static_cast<uint8_t>(st_.fill_colour) : 0;
    for (int x = x1; x <= x2; ++x) row[x] = cycle[x & 7];
}

void Raster::bar(int left, int top, int right, int bottom) {
    // The corners may come in any order, and both of them belong to the bar.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    for (int y = top; y <= bottom; ++y) fill_span(y + st_.view.top, left + st_.view.left, right + st_.view.left);
    touch();
}

void Raster::drawpoly(const Point* points, int count) {
    if (!points) return;
    // Draws an open chain: the last point is not joined to the first unless the caller repeats it.
    // With fewer than two points nothing is drawn.
    for (int i = 0; i + 1 < count; ++i) line(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
}

// Pixel centres inside the polygon (even-odd rule) get the fill, then the
// outline is drawn over the edge.
void Raster::fillpoly(const Point* points, int count) {
    if (!points || count < 3) return;
    int ymin = points[0].y, ymax = points[0].y;
    for (int i = 1; i < count; ++i) {
        ymin = std::min(ymin, points[i].y);
        ymax = std::max(ymax, points[i].y);
    }
    // Limits the scan to rows on the screen, in viewport coordinates: with the viewport's top at
    // 100, row -100 is the screen's first. A polygon reaching far outside costs no extra rows.
    ymin = std::max(ymin, -st_.view.top);
    ymax = std::min(ymax, height_ - 1 - st_.view.top);
    std::vector<double> xs;
    for (int y = ymin; y <= ymax; ++y) {
        xs.clear();
        const double cy = y + 0.5;
        for (int i = 0; i < count; ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % count];
            // Skips edges that do not cross this row. An end on the row counts as above it, so a
            // vertex shared by two edges is not counted twice in passing. Horizontal edges always
            // drop out here, which keeps b.y - a.y from being zero in the division.
            if ((a.y + 0.5 <= cy) == (b.y + 0.5 <= cy)) continue;
            xs.push_back(a.x + (cy - (a.y + 0.5)) * (b.x - a.x) / static_cast<double>(b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        // A closed outline crosses a row an even number of times, so the sorted crossings pair up
        // as entry and exit. For a square 0,0 to 4,4 they are 0 and 4, giving columns 0 to 3 on
        // rows 0 to 3; the outline then covers column 4 and row 4.
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            const int x1 = static_cast<int>(std::ceil(xs[k] - 0.5));
            const int x2 = static_cast<int>(std::floor(xs[k + 1] - 0.5));
            if (x1 <= x2) fill_span(y + st_.view.top, x1 + st_.view.left, x2 + st_.view.left);
        }
    }
    drawpoly(points, count);
    // drawpoly leaves the chain open, so the last edge is added here.
    line(points[count - 1].x, points[count - 1].y, points[0].x, points[0].y);
    touch();
}

// Midpoint circle in the current colour; thickness 3 adds the radii beside.
void Raster::circle(int x, int y, int radius) {
    const int cx = x + st_.view.left, cy = y + st_.view.top;
    const int lo = st_.thickness == THICK_WIDTH ? std::max(radius - 1, 0) : radius;
    const int hi = st_.thickness == THICK_WIDTH ? radius + 1 : radius;
    for (int r = lo; r <= hi; ++r) {
        // Walks one eighth of the circle, and the table of points mirrors it into the other seven.
        // For radius 3 the offsets are 3,0 then 3,1 then 2,2, after which px falls below py and
        // the walk ends.
        int px = r, py = 0, err = 1 - r;
        while (px >= py) {
            const int pts[8][2] = {{px, py}, {py, px}, {-py, px}, {-px, py},
                                   {-px, -py}, {-py, -px}, {py, -px}, {px, -py}};
            for (const auto& p : pts) plot(cx + p[0], cy + p[1], st_.colour);
            ++py;
            // A negative err means the midpoint is inside the circle, so px stays; otherwise px
            // moves in by one.
            if (err < 0) {
                err += 2 * py + 1;
            } else {
                --px;
                err += 2 * (py - px) + 1;
            }
        }
    }
    touch();
}

// --- saved rectangles ---

bool Raster::getimage(int left, int top, int right, int bottom, Image& out) const {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // Emptied before the first check that can fail, so a false return leaves no old picture
    // behind.
    out = Image{};
    // Computed in 64 bits, since the difference of two extreme int coordinates does not fit in an
    // int.
    const long long w = static_cast<long long>(right) - left + 1, h = static_cast<long long>(bottom) - top + 1;
    if (w * h > 16LL * kWidth * 480) return false;  // no rectangle is that large
    try {
        out.pixels.resize(static_cast<size_t>(w * h));
    } catch (const std::bad_alloc&) {
        return false;
    }
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    // Row by row, the part on the screen; the rest stays 0.
    const int sx = left + st_.view.left, sy = top + st_.view.top;
    // Only the screen limits the copy, not the viewport. A rectangle starting at screen column -2
    // has its first copied pixel at index 2 of each saved row.
    const int x1 = std::max(sx, 0), x2 = std::min(sx + out.width - 1, kWidth - 1);
    for (int row = 0; row < out.height && x1 <= x2; ++row) {
        const int y = sy + row;
        if (y < 0 || y >= height_) continue;
        std::memcpy(&out.pixels[static_cast<size_t>(row) * out.width + (x1 - sx)],
                    &pixels_[static_cast<size_t>(y) * kWidth + x1], x2 - x1 + 1);
    }
    return true;
}

void Raster::putimage(int x, int y, const Image& image, int op) {
    // An image whose pixel data is shorter than its stated size is ignored, as the row copies
    // would read past its end.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<size_t>(image.width) * image.height)
        return;
    const int sx = x + st_.view.left, sy = y + st_.view.top;
    const ViewPort area = st_.view.clip ? st_.view : ViewPort{0, 0, kWidth - 1, height_ - 1, false};
    const int x1 = std::max(sx, area.left), x2 = std::min(sx + image.width - 1, area.right);
    const int y1 = std::max(sy, area.top), y2 = std::min(sy + image.height - 1, area.bottom);
    for (int py = y1; py <= y2 && x1 <= x2; ++py) {
        uint8_t* dst = &pixels_[static_cast<size_t>(py) * kWidth + x1];
        // The source start moves by as much as clipping cut off at the top and left, so the
        // visible part keeps its place.
        const uint8_t* src = &image.pixels[static_cast<size_t>(py - sy) * image.width + (x1 - sx)];
        const int n = x2 - x1 + 1;
        switch (op) {
            case XOR_PUT: for (int i = 0; i < n; ++i) dst[i] ^= src[i]; break;
            case OR_PUT: for (int i = 0; i < n; ++i) dst[i] |= src[i]; break;
            case AND_PUT: for (int i = 0; i < n; ++i) dst[i] &= src[i]; break;
            // The mask keeps the inverted value a colour from 0 to 15: 5 becomes 10.
            case NOT_PUT: for (int i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(~src[i] & 15); break;
            default: std::memcpy(dst, src, n); break;
        }
    }
    touch();
}

// --- the process's screen ---

namespace {
// A static inside a function is created on first use, so code that runs before main can already
// ask for the screen.
std::unique_ptr<Raster>& screen_slot() {
    static std::unique_ptr<Raster> slot;
    return slot;
}
}  // namespace

// The first use creates a raster 480 rows high unless reset_screen has already made one. The
// reference is valid only until the next reset_screen, so it should not be kept.
Raster& screen() {
    auto& slot = screen_slot();
    if (!slot) slot = std::make_unique<Raster>(480);
    return *slot;
}

void reset_screen(int height) {
    // Read before the slot is replaced, because the assignment destroys the old raster. The fonts
    // carry over to the new one, while pixels, palette and drawing state start afresh.
    const fonts::FontSet* fonts = screen_slot() ? screen_slot()->fonts() : nullptr;
    screen_slot() = std::make_unique<Raster>(height);
    screen_slot()->set_fonts(fonts);
}

}  // namespace gfx
