// A canvas over a 32-bit RGB image, painted with Qt's raster engine. Works
// without a display: text creates a headless GUI application when the
// program has none.
#pragma once

#include "canvas.h"

#include <memory>
#include <string>

class QImage;

class ImageCanvas : public Canvas {
public:
    // A white image of the given size (at least 1×1).
    ImageCanvas(int width, int height);
    ~ImageCanvas() override;
    ImageCanvas(const ImageCanvas&) = delete;
    ImageCanvas& operator=(const ImageCanvas&) = delete;

    // The picture so far; valid until the next drawing call.
    const QImage& image();
    ColorRef pixel(int x, int y);
    // Writes the picture as a PNG file, replacing a file of that name only
    // once it is complete; false (with errno) when it cannot be written.
    bool save_png(const std::string& path);

    int width() const override;
    int height() const override;

    Pen set_pen(const Pen& pen) override;
    Brush set_brush(const Brush& brush) override;
    Font set_font(const Font& font) override;
    ColorRef set_text_color(ColorRef color) override;
    void set_background(ColorRef color, bool opaque) override;
    void set_text_align(HAlign h, VAlign v) override;
    WriteMode set_write_mode(WriteMode mode) override;
    Pen pen() const override;
    Brush brush() const override;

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
    TextSize text_extent(const std::string& text) override;
    std::unique_ptr<Canvas> create_bitmap(int width, int height) override;
    void copy_from(const Canvas& source, const Rect& from, Point to) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
