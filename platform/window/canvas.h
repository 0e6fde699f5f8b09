// The robot station's device context: everything the 3D objects, the robot
// model and the station's windows draw goes through this interface, so the
// same drawing code paints a Qt widget, an off-screen image or a recording
// that tests inspect.
//
// Coordinates are pixels, x to the right and y downward, origin top-left.
// Like the device context it stands for, a canvas has a current pen, brush,
// font, text colour, background and write mode; drawing calls use them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// A colour as r + 256·g + 65536·b.
using ColorRef = std::uint32_t;

constexpr ColorRef Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return ColorRef(r) | (ColorRef(g) << 8) | (ColorRef(b) << 16);
}
constexpr std::uint8_t RedOf(ColorRef c) { return std::uint8_t(c & 0xff); }
constexpr std::uint8_t GreenOf(ColorRef c) { return std::uint8_t((c >> 8) & 0xff); }
constexpr std::uint8_t BlueOf(ColorRef c) { return std::uint8_t((c >> 16) & 0xff); }

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Left and top are inside; right and bottom are just outside.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class PenStyle { Solid, DashDot, Dot, Null };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    ColorRef color = Rgb(0, 0, 0);
    friend bool operator==(const Pen&, const Pen&) = default;

    static Pen Null() { return {PenStyle::Null, 0, 0}; }
};

// DiagCross is the 8×8 diagonal cross hatch in the brush colour over the
// canvas background.
enum class BrushStyle { Solid, DiagCross, Null };

struct Brush {
    BrushStyle style = BrushStyle::Solid;
    ColorRef color = Rgb(255, 255, 255);
    friend bool operator==(const Brush&, const Brush&) = default;

    static Brush Null() { return {BrushStyle::Null, 0}; }
};

// height is the character cell height in pixels, width the average character
// width (0: the face's natural width), weight 100..900 (400 normal, 700 bold).
// "Arial" is drawn with a metric-compatible face.
struct Font {
    std::string face = "Arial";
    int height = 16;
    int width = 0;
    int weight = 400;
    friend bool operator==(const Font&, const Font&) = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Baseline, Bottom };

// Invert turns every pixel a pen or brush touches into its complement, so
// drawing the same thing twice restores the picture.
enum class WriteMode { Copy, Invert };

struct TextSize {
    int width = 0;
    int height = 0;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // State. Each setter returns the previous value so a caller can restore it.
    virtual Pen set_pen(const Pen& pen) = 0;
    virtual Brush set_brush(const Brush& brush) = 0;
    virtual Font set_font(const Font& font) = 0;
    virtual ColorRef set_text_color(ColorRef color) = 0;
    // Opaque backgrounds fill behind text and between hatch lines.
    virtual void set_background(ColorRef color, bool opaque) = 0;
    virtual void set_text_align(HAlign h, VAlign v) = 0;
    virtual WriteMode set_write_mode(WriteMode mode) = 0;
    virtual Pen pen() const = 0;
    virtual Brush brush() const = 0;

    // Lines with the current pen; line_to excludes its end point and moves the
    // current position there.
    virtual void move_to(int x, int y) = 0;
    virtual void line_to(int x, int y) = 0;

    // Shapes are filled with the current brush and outlined with the current pen.
    virtual void polygon(const Point* points, int count) = 0;
    virtual void rectangle(int left, int top, int right, int bottom) = 0;
    virtual void round_rect(int left, int top, int right, int bottom,
                            int ellipse_width, int ellipse_height) = 0;
    virtual void ellipse(int left, int top, int right, int bottom) = 0;
    // Fills r with brush, without outline and whatever the current brush is.
    virtual void fill_rect(const Rect& r, const Brush& brush) = 0;
    virtual void set_pixel(int x, int y, ColorRef color) = 0;

    // Text in the current font, colour and alignment; clip, when given, limits
    // the pixels written.
    virtual void text_out(int x, int y, const std::string& text,
                          const Rect* clip = nullptr) = 0;
    virtual TextSize text_extent(const std::string& text) = 0;

    // An off-screen bitmap of the same kind, cleared to white.
    virtual std::unique_ptr<Canvas> create_bitmap(int width, int height) = 0;
    // Copies the pixels of from in source (a canvas of the same kind) to this
    // canvas with from's top-left corner at to.
    virtual void copy_from(const Canvas& source, const Rect& from, Point to) = 0;
};
