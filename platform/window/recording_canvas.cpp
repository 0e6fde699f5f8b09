/*
 * Each drawing method goes through record, which appends one entry to calls stamped with the pen,
 * brush, font and write mode selected at that moment, and then fills in whatever else that call
 * carries. The setters only change the selected state and add no entry. Text alignment and
 * background are plain public members that are not copied into entries, so a reader sees just
 * their latest values.
 */
#include "recording_canvas.h"

RecordingCanvas::RecordingCanvas(int width, int height) : width_(width), height_(height) {}

// The reference points into calls, and the next record may reallocate that vector, so callers
// finish their entry at once and don't keep it.
RecordingCanvas::Call& RecordingCanvas::record(Op op, std::initializer_list<Point> points)
{
    calls.push_back({op, points, pen_, brush_, mode_, 0, {}, font_, nullptr});
    return calls.back();
}

Pen RecordingCanvas::set_pen(const Pen& pen)
{
    // Selecting the same pen again still counts as a new entry.
    selected_pens.push_back(pen);
    Pen previous = pen_;
    pen_ = pen;
    return previous;
}

Brush RecordingCanvas::set_brush(const Brush& brush)
{
    Brush previous = brush_;
    brush_ = brush;
    return previous;
}

Font RecordingCanvas::set_font(const Font& font)
{
    Font previous = font_;
    font_ = font;
    return previous;
}

ColorRef RecordingCanvas::set_text_color(ColorRef color)
{
    ColorRef previous = text_color_;
    text_color_ = color;
    return previous;
}

void RecordingCanvas::set_background(ColorRef color, bool opaque)
{
    background = color;
    background_opaque = opaque;
}

void RecordingCanvas::set_text_align(HAlign h, VAlign v)
{
    h_align = h;
    v_align = v;
}

WriteMode RecordingCanvas::set_write_mode(WriteMode mode)
{
    WriteMode previous = mode_;
    mode_ = mode;
    return previous;
}

void RecordingCanvas::move_to(int x, int y) { record(Op::MoveTo, {{x, y}}); }
void RecordingCanvas::line_to(int x, int y) { record(Op::LineTo, {{x, y}}); }

void RecordingCanvas::polygon(const Point* points, int count)
{
    Call& call = record(Op::Polygon, {});
    // A negative count becomes zero and gives an entry without points, instead of a range that
    // ends before it starts.
    call.points.assign(points, points + (count > 0 ? count : 0));
}

void RecordingCanvas::rectangle(int left, int top, int right, int bottom)
{
    record(Op::Rectangle, {{left, top}, {right, bottom}});
}

void RecordingCanvas::round_rect(int left, int top, int right, int bottom,
                                 int ellipse_width, int ellipse_height)
{
    record(Op::RoundRect, {{left, top}, {right, bottom}, {ellipse_width, ellipse_height}});
}

void RecordingCanvas::ellipse(int left, int top, int right, int bottom)
{
    record(Op::Ellipse, {{left, top}, {right, bottom}});
}

void RecordingCanvas::fill_rect(const Rect& r, const Brush& brush)
{
    // Only the entry gets this brush; the selected one stays in force for later shapes.
    record(Op::FillRect, {{r.left, r.top}, {r.right, r.bottom}}).brush = brush;
}

void RecordingCanvas::set_pixel(int x, int y, ColorRef color)
{
    record(Op::SetPixel, {{x, y}}).color = color;
}

void RecordingCanvas::text_out(int x, int y, const std::string& text, const Rect* clip)
{
    Call& call = record(Op::TextOut, {{x, y}});
    // A clipped call holds three points and an unclipped one holds one, which is how the two are
    // told apart.
    if (clip)
        call.points.insert(call.points.end(), {{clip->left, clip->top}, {clip->right, clip->bottom}});
    call.text = text;
    call.color = text_color_;
}

TextSize RecordingCanvas::text_extent(const std::string& text)
{
    // Sizes count bytes, so a multi-byte character is as wide as several. With height 10 and width
    // 0, "abc" measures 3 × 5 = 15.
    const int w = font_.width > 0 ? font_.width : font_.height / 2;
    return {int(text.size()) * w, font_.height};
}

std::unique_ptr<Canvas> RecordingCanvas::create_bitmap(int width, int height)
{
    return std::make_unique<RecordingCanvas>(width, height);
}

void RecordingCanvas::copy_from(const Canvas& source, const Rect& from, Point to)
{
    // The source is kept as a bare pointer, so it must outlive any use of the entry that follows
    // it.
    record(Op::CopyFrom, {{from.left, from.top}, {from.right, from.bottom}, to}).source = &source;
}
