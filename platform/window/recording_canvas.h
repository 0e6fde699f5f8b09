// A canvas that draws nothing and keeps every call, with the state in force
// when it was made, for tests to inspect.
#pragma once

#include "canvas.h"

#include <vector>

class RecordingCanvas : public Canvas {
public:
    enum class Op {
        MoveTo, LineTo, Polygon, Rectangle, RoundRect, Ellipse, FillRect,
        SetPixel, TextOut, CopyFrom
    };

    struct Call {
        Op op;
        std::vector<Point> points; // the call's coordinates, in argument order
        Pen pen;                   // pen and brush selected at the time
        Brush brush;               // (fill_rect: its own brush)
        WriteMode mode;
        ColorRef color = 0;        // set_pixel's colour, text_out's text colour
        std::string text;
        Font font;
        const Canvas* source = nullptr; // copy_from's source
    };

    RecordingCanvas(int width = 640, int height = 480);

    std::vector<Call> calls;
    // Pens selected, in order, including restorations.
    std::vector<Pen> selected_pens;

    int width() const override { return width_; }
    int height() const override { return height_; }

    Pen set_pen(const Pen& pen) override;
    Brush set_brush(const Brush& brush) override;
    Font set_font(const Font& font) override;
    ColorRef set_text_color(ColorRef color) override;
    void set_background(ColorRef color, bool opaque) override;
    void set_text_align(HAlign h, VAlign v) override;
    WriteMode set_write_mode(WriteMode mode) override;
    Pen pen() const override { return pen_; }
    Brush brush() const override { return brush_; }

    void move_to(int x, int y) override;
    void line_to(int x, int y) override;
    void polygon(const Point* points, int count) override;
    void rectangle(int left, int top, int right, int bottom) override;
    void round_rect(int left, int top, int right, int bottom,
                    int ellipse_width, int ellipse_height) override;
    void ellipse(int left, int top, int right, int bottom) override;
    void fill_rect(const Rect& r, const Brush& brush) override;
    void set_pixel(int x, int y, ColorRef color) override;
    void text_out(int x, int y, const std::string& text, const Rect* clip = nullptr) override;
    // Each character is font.width (or height/2) wide and font.height high.
    TextSize text_extent(const std::string& text) override;
    std::unique_ptr<Canvas> create_bitmap(int width, int height) override;
    void copy_from(const Canvas& source, const Rect& from, Point to) override;

    HAlign h_align = HAlign::Left;
    VAlign v_align = VAlign::Top;
    ColorRef background = Rgb(255, 255, 255);
    bool background_opaque = true;

private:
    Call& record(Op op, std::initializer_list<Point> points);

    int width_;
    int height_;
    Pen pen_;
    Brush brush_;
    Font font_;
    ColorRef text_color_ = Rgb(0, 0, 0);
    WriteMode mode_ = WriteMode::Copy;
};
