#include "image_canvas.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "files/safe_write.h"

namespace {

QColor ToQColor(ColorRef c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// Fonts need a GUI application; a program without one (a tool, a test) gets
// a headless one for its whole run.
void EnsureGuiApplication()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (QCoreApplication::instance())
        return; // a non-GUI application already owns the process
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "korvalin";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    QFont::insertSubstitution("Arial", "Liberation Sans");
}

QPen ToQPen(const Pen& pen)
{
    if (pen.style == PenStyle::Null)
        return QPen(Qt::NoPen);
    QPen q(ToQColor(pen.color));
    q.setWidth(std::max(pen.width, 1));
    q.setCosmetic(pen.width <= 1);
    q.setCapStyle(pen.width <= 1 ? Qt::FlatCap : Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
    switch (pen.style) {
    case PenStyle::DashDot: q.setStyle(Qt::DashDotLine); break;
    case PenStyle::Dot: q.setStyle(Qt::DotLine); break;
    default: q.setStyle(Qt::SolidLine); break;
    }
    return q;
}

QBrush ToQBrush(const Brush& brush)
{
    switch (brush.style) {
    case BrushStyle::Solid: return QBrush(ToQColor(brush.color), Qt::SolidPattern);
    case BrushStyle::DiagCross: return QBrush(ToQColor(brush.color), Qt::DiagCrossPattern);
    default: return QBrush(Qt::NoBrush);
    }
}

// Whether a cosmetic line of the style inks the pixel at pos, its coordinate
// along the line's major axis. The patterns repeat as the device context's:
// dash-dot 9 on, 6 off, 3 on, 6 off; dot 1 on, 1 off.
bool Inked(PenStyle style, int pos)
{
    switch (style) {
    case PenStyle::DashDot: {
        const int p = ((pos % 24) + 24) % 24;
        return p < 9 || (p >= 15 && p < 18);
    }
    case PenStyle::Dot: return (pos & 1) == 0;
    default: return true;
    }
}

// A one-pixel line straight into the image, end point excluded: Qt's own
// line drawing costs a good microsecond a line, and the views draw hundreds.
// A line gives the same pixels and the same pattern whichever way it is
// drawn: it is stepped from its upper end, and the pattern is anchored to the
// image's coordinates. A group of two vertices, drawn there and back, thus
// keeps its pattern over a transparent background too.
void DrawThinLine(QImage& image, const QLine& line, const Pen& pen, WriteMode mode,
                  ColorRef background, bool opaque)
{
    double x0 = line.x1(), y0 = line.y1(), x1 = line.x2(), y1 = line.y2();
    if (x0 == x1 && y0 == y1)
        return;
    // Liang-Barsky against the image, so far-off ends cost nothing.
    const double dx = x1 - x0, dy = y1 - y0;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0, image.width() - 1 - x0, y0, image.height() - 1 - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
    }
    if (t0 > t1)
        return;
    int ax = int(std::lround(x0 + t0 * dx)), ay = int(std::lround(y0 + t0 * dy));
    int bx = int(std::lround(x0 + t1 * dx)), by = int(std::lround(y0 + t1 * dy));
    // The end point is drawn only where the image cut the line short.
    bool first_drawn = true, last_drawn = t1 < 1;
    if (by < ay || (by == ay && bx < ax)) {
        std::swap(ax, bx);
        std::swap(ay, by);
        std::swap(first_drawn, last_drawn);
    }

    const QRgb ink = qRgb(RedOf(pen.color), GreenOf(pen.color), BlueOf(pen.color));
    const QRgb paper = qRgb(RedOf(background), GreenOf(background), BlueOf(background));
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    const int ddx = std::abs(bx - ax), ddy = -std::abs(by - ay);
    const bool x_major = ddx >= -ddy;
    int err = ddx + ddy;
    for (bool first = true;; first = false) {
        const bool last = ax == bx && ay == by;
        if ((!first || first_drawn) && (!last || last_drawn)) {
            const bool on = Inked(pen.style, x_major ? ax : ay);
            QRgb& pixel = reinterpret_cast<QRgb*>(bits + ay * stride)[ax];
            if (mode == WriteMode::Invert)
                pixel = on ? (~pixel | 0xff000000u) : pixel;
            else if (on)
                pixel = ink;
            else if (opaque)
                pixel = paper;
        }
        if (last)
            break;
        const int e2 = 2 * err;
        if (e2 >= ddy)
            err += ddy, ax += sx;
        if (e2 <= ddx)
            err += ddx, ay += sy;
    }
}

// The rectangle whose one-pixel outline covers left..right-1 and
// top..bottom-1; without a pen Qt fills one pixel less each way, as the
// device context does.
QRect Outline(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left - 1, bottom - top - 1);
}

}

struct ImageCanvas::Impl {
    QImage image;
    QPainter painter;
    Pen pen;
    Brush brush;
    Font font;
    ColorRef text_color = Rgb(0, 0, 0);
    ColorRef background = Rgb(255, 255, 255);
    bool opaque = true;
    HAlign h_align = HAlign::Left;
    VAlign v_align = VAlign::Top;
    WriteMode mode = WriteMode::Copy;
    Point position;

    // What the painter holds; re-applied after the painter was ended.
    bool pen_applied = false;
    Pen applied_pen;
    bool brush_applied = false;
    Brush applied_brush;
    bool font_applied = false;
    QFont qfont;

    // Lines wait here and are drawn together, which costs Qt far less than
    // one call each; anything else drawn, and every change of what they are
    // drawn with, draws them first.
    std::vector<QLine> lines;
    Pen lines_pen;

    QPainter& paint()
    {
        if (!painter.isActive()) {
            painter.begin(&image);
            pen_applied = brush_applied = false;
            font_applied = false;
            apply_background();
            apply_mode();
        }
        return painter;
    }

    void finish()
    {
        flush();
        if (painter.isActive())
            painter.end();
    }

    void flush()
    {
        if (lines.empty())
            return;
        if (lines_pen.width <= 1) {
            paint(); // a new painter detaches a shared image before it is written
            for (const QLine& line : lines)
                DrawThinLine(image, line, lines_pen, mode, background, opaque);
        } else {
            const Pen wanted = pen;
            pen = lines_pen;
            shape().drawLines(lines.data(), int(lines.size()));
            pen = wanted;
        }
        lines.clear();
    }

    void apply_background()
    {
        painter.setBackground(QBrush(ToQColor(background)));
        painter.setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    }

    void apply_mode()
    {
        painter.setCompositionMode(mode == WriteMode::Invert
                                       ? QPainter::RasterOp_NotDestination
                                       : QPainter::CompositionMode_SourceOver);
    }

    QPainter& shape()
    {
        QPainter& p = paint();
        if (!lines.empty() && !(lines_pen == pen))
            flush();
        if (!pen_applied || !(applied_pen == pen)) {
            p.setPen(ToQPen(pen));
            applied_pen = pen;
            pen_applied = true;
        }
        if (!brush_applied || !(applied_brush == brush)) {
            p.setBrush(ToQBrush(brush));
            applied_brush = brush;
            brush_applied = true;
        }
        return p;
    }

    // The cell height of the device-context font is ascent plus descent;
    // its width the average character width.
    const QFont& text_font()
    {
        if (font_applied)
            return qfont;
        EnsureGuiApplication();
        QFont f(QString::fromStdString(font.face));
        const int height = std::max(font.height, 1);
        f.setPixelSize(height);
        f.setWeight(QFont::Weight(std::clamp(font.weight, 1, 1000)));
        const double cell = QFontMetricsF(f).height();
        if (cell > 0)
            f.setPixelSize(std::max(1, int(std::lround(height * height / cell))));
        if (font.width > 0) {
            const double average = QFontMetricsF(f).averageCharWidth();
            if (average > 0)
                f.setStretch(std::clamp(int(std::lround(100.0 * font.width / average)), 1, 4000));
        }
        qfont = f;
        font_applied = true;
        return qfont;
    }
};

ImageCanvas::ImageCanvas(int width, int height) : impl_(std::make_unique<Impl>())
{
    impl_->image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    impl_->image.fill(Qt::white);
}

ImageCanvas::~ImageCanvas()
{
    impl_->finish();
}

const QImage& ImageCanvas::image()
{
    impl_->finish();
    return impl_->image;
}

ColorRef ImageCanvas::pixel(int x, int y)
{
    const QImage& img = image();
    if (!img.valid(x, y))
        return 0;
    const QRgb p = img.pixel(x, y);
    return Rgb(std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)), std::uint8_t(qBlue(p)));
}

bool ImageCanvas::save_png(const std::string& path)
{
    // Encoded in memory, then written so that a failure leaves no partial
    // picture at the name.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image().save(&buffer, "PNG")) {
        errno = ENOMEM;
        return false;
    }
    return files::write_safely(path, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))) == 0;
}

int ImageCanvas::width() const { return impl_->image.width(); }
int ImageCanvas::height() const { return impl_->image.height(); }

Pen ImageCanvas::set_pen(const Pen& pen)
{
    Pen previous = impl_->pen;
    impl_->pen = pen;
    return previous;
}

Brush ImageCanvas::set_brush(const Brush& brush)
{
    Brush previous = impl_->brush;
    impl_->brush = brush;
    return previous;
}

Font ImageCanvas::set_font(const Font& font)
{
    Font previous = impl_->font;
    if (!(font == impl_->font)) {
        impl_->font = font;
        impl_->font_applied = false;
    }
    return previous;
}

ColorRef ImageCanvas::set_text_color(ColorRef color)
{
    ColorRef previous = impl_->text_color;
    impl_->text_color = color;
    return previous;
}

void ImageCanvas::set_background(ColorRef color, bool opaque)
{
    impl_->flush();
    impl_->background = color;
    impl_->opaque = opaque;
    if (impl_->painter.isActive())
        impl_->apply_background();
}

void ImageCanvas::set_text_align(HAlign h, VAlign v)
{
    impl_->h_align = h;
    impl_->v_align = v;
}

WriteMode ImageCanvas::set_write_mode(WriteMode mode)
{
    impl_->flush();
    WriteMode previous = impl_->mode;
    impl_->mode = mode;
    if (impl_->painter.isActive())
        impl_->apply_mode();
    return previous;
}

Pen ImageCanvas::pen() const { return impl_->pen; }
Brush ImageCanvas::brush() const { return impl_->brush; }

void ImageCanvas::move_to(int x, int y)
{
    impl_->position = {x, y};
}

void ImageCanvas::line_to(int x, int y)
{
    if (impl_->pen.style != PenStyle::Null) {
        if (!impl_->lines.empty() && !(impl_->lines_pen == impl_->pen))
            impl_->flush();
        impl_->lines_pen = impl_->pen;
        impl_->lines.emplace_back(impl_->position.x, impl_->position.y, x, y);
    }
    impl_->position = {x, y};
}

void ImageCanvas::polygon(const Point* points, int count)
{
    impl_->flush();
    if (count < 2)
        return;
    // Point is two ints, the layout QPoint has.
    static_assert(sizeof(Point) == sizeof(QPoint));
    impl_->shape().drawPolygon(reinterpret_cast<const QPoint*>(points), count);
}

void ImageCanvas::rectangle(int left, int top, int right, int bottom)
{
    impl_->flush();
    impl_->shape().drawRect(Outline(left, top, right, bottom));
}

void ImageCanvas::round_rect(int left, int top, int right, int bottom,
                             int ellipse_width, int ellipse_height)
{
    impl_->flush();
    impl_->shape().drawRoundedRect(Outline(left, top, right, bottom),
                                   ellipse_width / 2.0, ellipse_height / 2.0);
}

void ImageCanvas::ellipse(int left, int top, int right, int bottom)
{
    impl_->flush();
    impl_->shape().drawEllipse(Outline(left, top, right, bottom));
}

void ImageCanvas::fill_rect(const Rect& r, const Brush& brush)
{
    impl_->flush();
    if (brush.style == BrushStyle::Null || r.right <= r.left || r.bottom <= r.top)
        return;
    QPainter& p = impl_->paint();
    const QRect area(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (brush.style == BrushStyle::DiagCross && impl_->opaque)
        p.fillRect(area, ToQColor(impl_->background));
    p.fillRect(area, ToQBrush(brush));
}

void ImageCanvas::set_pixel(int x, int y, ColorRef color)
{
    impl_->flush();
    QPainter& p = impl_->paint();
    if (impl_->mode == WriteMode::Invert) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.fillRect(x, y, 1, 1, ToQColor(color));
        impl_->apply_mode();
    } else {
        p.fillRect(x, y, 1, 1, ToQColor(color));
    }
}

void ImageCanvas::text_out(int x, int y, const std::string& text, const Rect* clip)
{
    impl_->flush();
    const QFont& font = impl_->text_font();
    const QString s = QString::fromStdString(text);
    const QFontMetrics metrics(font);
    const int w = metrics.horizontalAdvance(s);
    if (impl_->h_align == HAlign::Center)
        x -= w / 2;
    else if (impl_->h_align == HAlign::Right)
        x -= w;
    int top = y;
    if (impl_->v_align == VAlign::Baseline)
        top = y - metrics.ascent();
    else if (impl_->v_align == VAlign::Bottom)
        top = y - metrics.height();

    QPainter& p = impl_->paint();
    p.save();
    if (clip)
        p.setClipRect(QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top));
    if (impl_->opaque)
        p.fillRect(QRect(x, top, w, metrics.height()), ToQColor(impl_->background));
    p.setFont(font);
    p.setPen(ToQColor(impl_->text_color));
    p.drawText(x, top + metrics.ascent(), s);
    p.restore();
    impl_->pen_applied = impl_->brush_applied = false;
}

TextSize ImageCanvas::text_extent(const std::string& text)
{
    const QFontMetrics metrics(impl_->text_font());
    return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

std::unique_ptr<Canvas> ImageCanvas::create_bitmap(int width, int height)
{
    return std::make_unique<ImageCanvas>(width, height);
}

void ImageCanvas::copy_from(const Canvas& source, const Rect& from, Point to)
{
    impl_->flush();
    const auto* src = dynamic_cast<const ImageCanvas*>(&source);
    if (!src || from.right <= from.left || from.bottom <= from.top)
        return;
    src->impl_->flush();
    const QRect area(from.left, from.top, from.right - from.left, from.bottom - from.top);
    // Copying within one image goes through a copy of the area.
    const QImage part = src->impl_->image.copy(area);
    QPainter& p = impl_->paint();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(to.x, to.y), part);
    impl_->apply_mode();
}
