// A 16-colour indexed surface with the drawing state and primitives of the
// classic PC graphics library: palette, colours, line and fill styles, write
// mode, viewport, lines, bars, polygons, circles, saved rectangles and text.
//
// Pixel rules (all coordinates relative to the viewport's top-left corner):
// - line, rectangle and bar include both end points / both corners;
//   coordinates given in the wrong order are swapped for bar and rectangle.
// - The line pattern starts again with its top bit at every line; a 1 bit
//   draws the current colour, a 0 bit leaves the pixel. Thickness 3 adds the
//   two neighbouring parallel lines (above/below for flat lines, left/right
//   for steep ones).
// - XOR write mode applies to line, lineto, rectangle and drawpoly (every
//   pixel is changed once, so drawing twice restores); putpixel, bar,
//   fillpoly's interior, circle and text always copy.
// - Fill patterns are aligned to the screen (row y & 7, bit 0x80 >> (x & 7));
//   1 bits get the fill colour, 0 bits the background index 0.
// - With clipping on, nothing outside the viewport changes; with it off the
//   screen edge still clips.
// - Text: the box of a string is textwidth × textheight. Horizontal: left puts
//   its first column at x, centre at x - w/2, right its last column at x.
//   Vertical: top puts its first row at y, centre at y - h/2, bottom its last
//   row at y. Stroke
//   glyphs have their capitals' top on the box's first row and their
//   baseline on its last; descenders hang below. Vertical text reads bottom
//   to top with the glyph tops to the left; its box is h wide and w high,
//   and the justification acts on that rotated box along the screen axes.
// - setbkcolor(c) makes palette entry 0 show entry c's colour, and follow it
//   while it changes (as entries sharing a colour register do), until entry 0
//   is set again; setbkcolor(0) gives entry 0 its own colour back.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fonts {
struct FontSet;
}

namespace gfx {

inline constexpr int kWidth = 640;

enum LineStyle { SOLID_LINE = 0, DOTTED_LINE = 1, CENTER_LINE = 2, DASHED_LINE = 3, USERBIT_LINE = 4 };
enum LineWidth { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum FillStyle {
    EMPTY_FILL = 0, SOLID_FILL, LINE_FILL, LTSLASH_FILL, SLASH_FILL, BKSLASH_FILL, LTBKSLASH_FILL,
    HATCH_FILL, XHATCH_FILL, INTERLEAVE_FILL, WIDE_DOT_FILL, CLOSE_DOT_FILL, USER_FILL
};
// Write modes (setwritemode takes COPY_PUT or XOR_PUT) and putimage operations.
enum PutOp { COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4 };
enum FontId { DEFAULT_FONT = 0, TRIPLEX_FONT = 1, SMALL_FONT = 2 };
enum TextDirection { HORIZ_DIR = 0, VERT_DIR = 1 };
enum HorizJustify { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2 };
enum VertJustify { BOTTOM_TEXT = 0, VCENTER_TEXT = 1, TOP_TEXT = 2 };
inline constexpr int USER_CHAR_SIZE = 0;

// One palette entry, 6 bits per component (0..63).
struct Rgb6 {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb6&) const = default;
};
using Palette = std::array<Rgb6, 16>;

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct ViewPort {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool clip = true;
    bool operator==(const ViewPort&) const = default;
};

// What the drawing calls draw with: all that graphdefaults resets but the
// palette.
struct DrawingState {
    int colour = 15;
    int line_style = SOLID_LINE;
    uint16_t line_pattern = 0xFFFF;
    int thickness = NORM_WIDTH;
    int fill_style = SOLID_FILL;
    int fill_colour = 15;
    std::array<uint8_t, 8> fill_pattern{};
    std::array<uint8_t, 8> user_pattern{};
    bool xor_mode = false;
    ViewPort view{};
    Point cp{};
    int font = DEFAULT_FONT;
    int direction = HORIZ_DIR;
    int charsize = 1;
    int user_mx = 1, user_dx = 1, user_my = 1, user_dy = 1;
    int hjust = LEFT_TEXT;
    int vjust = TOP_TEXT;
    bool operator==(const DrawingState&) const = default;
};

// A saved rectangle (getimage / putimage).
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // palette indexes, row-major
};

class Raster {
public:
    // height is 480, 400 or 350; anything else is taken as 480.
    explicit Raster(int height = 480);

    int width() const { return kWidth; }
    int height() const { return height_; }
    int getmaxx() const { return kWidth - 1; }
    int getmaxy() const { return height_ - 1; }
    static constexpr int getmaxcolor() { return 15; }
    // Palette indexes, row-major, width() per row.
    const uint8_t* pixels() const { return pixels_.data(); }
    // Rises with every change of a pixel or of the palette; the screen
    // redraws only when it moved.
    uint64_t damage() const { return damage_; }

    // Fonts used by text output; without them text draws nothing, and only
    // the 8x8 font's metrics are known.
    void set_fonts(const fonts::FontSet* fonts) { fonts_ = fonts; }
    const fonts::FontSet* fonts() const { return fonts_; }

    // --- palette ---
    static Palette default_palette();
    // EGA colour code 0..63 (bits rgbRGB: 5 r, 4 g, 3 b secondary at 1/3,
    // 2 R, 1 G, 0 B primary at 2/3) as 6-bit RGB.
    static Rgb6 ega_colour(int code);
    void setpalette(int entry, int ega_code);
    void setrgbpalette(int entry, int r, int g, int b);
    void setallpalette(const Palette& palette);
    // The colours the entries show now.
    Palette getpalette() const { return shown_; }
    void setbkcolor(int colour);
    int getbkcolor() const { return bkcolor_; }

    // --- drawing state ---
    // Resets viewport, colours, styles, position, write mode, text settings
    // and the palette to their start values.
    void graphdefaults();
    // The same for the drawing state alone, the palette as it is.
    void drawing_defaults();
    // For drawing something over whatever is being drawn, and carrying on
    // (SavedDrawing below does it for a scope).
    const DrawingState& drawing_state() const { return st_; }
    void set_drawing_state(const DrawingState& state) { st_ = state; }
    void setcolor(int colour) { st_.colour = colour & 15; }
    int getcolor() const { return st_.colour; }
    // pattern is used with USERBIT_LINE; thickness NORM_WIDTH or THICK_WIDTH.
    void setlinestyle(int style, uint16_t pattern, int thickness);
    uint16_t line_pattern() const { return st_.line_pattern; }
    int line_thickness() const { return st_.thickness; }
    void setfillstyle(int style, int colour);
    void setfillpattern(const uint8_t pattern[8], int colour);
    int fill_style() const { return st_.fill_style; }
    int fill_colour() const { return st_.fill_colour; }
    void setwritemode(int mode) { st_.xor_mode = (mode == XOR_PUT); }
    // Viewport in screen coordinates (limited to the screen); moves the
    // current position to its corner.
    void setviewport(int left, int top, int right, int bottom, bool clip);
    ViewPort getviewsettings() const { return st_.view; }

    // --- primitives ---
    void cleardevice();    // whole screen to index 0, position to (0, 0)
    void clearviewport();  // viewport to index 0, position to its corner
    void putpixel(int x, int y, int colour);
    int getpixel(int x, int y) const;  // 0 outside the screen
    void line(int x1, int y1, int x2, int y2);
    void moveto(int x, int y) { st_.cp = {x, y}; }
    void moverel(int dx, int dy) { st_.cp = {st_.cp.x + dx, st_.cp.y + dy}; }
    void lineto(int x, int y);
    void linerel(int dx, int dy) { lineto(st_.cp.x + dx, st_.cp.y + dy); }
    int getx() const { return st_.cp.x; }
    int gety() const { return st_.cp.y; }
    void rectangle(int left, int top, int right, int bottom);
    void bar(int left, int top, int right, int bottom);
    // A polyline through the points (repeat the first point to close it).
    void drawpoly(const Point* points, int count);
    // The closed polygon: interior (pixel centres inside, even-odd) in the
    // fill style and colour, outline in the current colour and line style.
    void fillpoly(const Point* points, int count);
    void circle(int x, int y, int radius);

    // --- saved rectangles ---
    // Copies the rectangle (inclusive, viewport-relative; parts off the
    // screen read as 0). Returns false, leaving out empty, when the memory
    // cannot be had.
    bool getimage(int left, int top, int right, int bottom, Image& out) const;
    // Puts an image with its top-left at (x, y), clipped like drawing.
    void putimage(int x, int y, const Image& image, int op);

    // --- text (CP437 bytes) ---
    void settextstyle(int font, int direction, int charsize);
    // Only with charsize USER_CHAR_SIZE: the stroke font at its size 4 scaled
    // by mult/div in each direction.
    void setusercharsize(int multx, int divx, int multy, int divy);
    void settextjustify(int horiz, int vert);
    int text_font() const { return st_.font; }
    int textwidth(std::string_view text) const;
    int textheight(std::string_view text) const;
    void outtextxy(int x, int y, std::string_view text);
    // At the current position; left-justified horizontal text moves it on by
    // the text's width.
    void outtext(std::string_view text);

private:
    void update_shown();
    // Screen coordinates, by the clip rule.
    bool visible(int x, int y) const {
        if (st_.view.clip) return x >= st_.view.left && x <= st_.view.right && y >= st_.view.top && y <= st_.view.bottom;
        return x >= 0 && x < kWidth && y >= 0 && y < height_;
    }
    void plot(int x, int y, int colour) {
        if (visible(x, y)) pixels_[static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>(colour);
    }
    void plot_line_pixel(int x, int y);  // honours the write mode
    void thin_line(int x1, int y1, int x2, int y2, uint16_t pattern);
    void styled_line(int x1, int y1, int x2, int y2);
    void fill_span(int y, int x1, int x2);
    void touch() { ++damage_; }
    // text
    double stroke_scale_x() const;
    double stroke_scale_y() const;
    int char_advance(uint8_t c) const;
    void draw_char(int pen, const Point& origin, uint8_t c);
    void text_pixel(const Point& origin, int u, int v);
    void text_stroke(const Point& origin, int u1, int v1, int u2, int v2);

    int height_;
    std::vector<uint8_t> pixels_;
    uint64_t damage_ = 0;
    const fonts::FontSet* fonts_ = nullptr;

    Palette palette_{};  // the entries' own colours
    Palette shown_{};    // what they show (entry 0 may follow the background)
    int bkcolor_ = 0;
    DrawingState st_;
};

// The process's one screen surface (created at first use with height 480;
// the start-up picks the height with reset_screen, keeping the fonts, before
// it opens the screen backend on it).
Raster& screen();
void reset_screen(int height);

// Keeps a surface's drawing state for a scope: what is drawn inside may set
// the viewport, colours, line and fill styles, write mode, text settings and
// position as it needs, and leaving the scope puts all of them back, however
// deeply such scopes nest. The palette is no part of it: a changed entry has
// already recoloured what is on the surface.
class SavedDrawing {
public:
    explicit SavedDrawing(Raster& surface = screen()) : surface_(surface), state_(surface.drawing_state()) {}
    ~SavedDrawing() { surface_.set_drawing_state(state_); }
    SavedDrawing(const SavedDrawing&) = delete;
    SavedDrawing& operator=(const SavedDrawing&) = delete;

protected:
    Raster& surface_;

private:
    const DrawingState state_;
};

// For a pop-up that stands on the whole screen while a drawing clipped to a
// viewport is in progress: the viewport is the screen (clipping on) for the
// scope, and everything is as before after it.
class WholeScreen : public SavedDrawing {
public:
    explicit WholeScreen(Raster& surface = screen()) : SavedDrawing(surface) {
        surface_.setviewport(0, 0, surface_.getmaxx(), surface_.getmaxy(), true);
    }
};

}  // namespace gfx
