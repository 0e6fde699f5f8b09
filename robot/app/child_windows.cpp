/*
 * Draws each child into an off-screen image and copies that image to the screen. Invalidate marks
 * the image stale and asks for a paint; paintEvent then has the subclass redraw it through
 * RenderInto. While the host is busy the image is shown as it stands and the mark stays set, so a
 * later paint catches up. Moves and resizes go through Invalidate, and the host is asked about
 * keys and closing.
 */
#include "child_windows.h"

#include "window_paint.h"

#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPainter>

#include <algorithm>
#include <cmath>

ChildWindow::ChildWindow(ChildHost& client, ChildKind kind) : client_(client), kind_(kind)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QMdiSubWindow* ChildWindow::Frame() const
{
    // Null while there is no parent or the parent is not a QMdiSubWindow.
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

ImageCanvas& ChildWindow::Image()
{
    // A long operation draws into the image it started with, whatever size
    // the window takes meanwhile.
    if (image_ && client_.Busy()) return *image_;
    // In the screen's own pixels, so that a scaled screen shows it sharp.
    const double ratio = devicePixelRatioF();
    // Rounded up and at least 1, so a window of no size still has an image: 301 wide at a ratio of
    // 1.25 is 376.25, hence 377 pixels.
    const int w = std::max(1, int(std::ceil(width() * ratio))), h = std::max(1, int(std::ceil(height() * ratio)));
    // Replacing the image ends the life of any reference an earlier call returned.
    if (!image_ || image_->width() != w || image_->height() != h) image_ = std::make_unique<ImageCanvas>(w, h);
    return *image_;
}

void ChildWindow::Render()
{
    RenderInto(Image());
    dirty_ = false;
}

void ChildWindow::Invalidate()
{
    dirty_ = true;
    // A window of no size is never painted, so it is placed here too.
    client_.LayOut(*this);
    update();
}

void ChildWindow::ShowImage()
{
    repaint();
}

void ChildWindow::ShowPart(const Rect& part)
{
    // The image's pixels need not be the window's.
    const ImageCanvas& image = Image();
    const double sx = double(width()) / image.width(), sy = double(height()) / image.height();
    // Rounded outwards so that no touched pixel is left out: at a scale of 0.8, left 3 and right 8
    // become 2 and 7.
    const QPoint topLeft(int(std::floor(part.left * sx)), int(std::floor(part.top * sy)));
    const QPoint bottomRight(int(std::ceil(part.right * sx)), int(std::ceil(part.bottom * sy)));
    // QRect takes its second corner as inside the rectangle, hence one pixel less; an empty part
    // repaints nothing.
    if (part.left < part.right && part.top < part.bottom) repaint(QRect(topLeft, bottomRight - QPoint(1, 1)));
}

void ChildWindow::paintEvent(QPaintEvent*)
{
    client_.LayOut(*this);
    if (dirty_ && !client_.Busy()) Render();
    const QImage& image = Image().image();
    const double ratio = devicePixelRatioF();
    QPainter painter(this);
    // One image pixel on each device pixel.
    painter.drawImage(QRectF(0, 0, image.width() / ratio, image.height() / ratio), image);
}

void ChildWindow::resizeEvent(QResizeEvent*)
{
    Invalidate();
}

void ChildWindow::moveEvent(QMoveEvent*)
{
    Invalidate();
}

void ChildWindow::keyPressEvent(QKeyEvent* event)
{
    if (!client_.KeyPressed(*event)) QWidget::keyPressEvent(event);
}

void ChildWindow::closeEvent(QCloseEvent* event)
{
    if (client_.Exiting()) {
        event->accept();
        return;
    }
    // An ignored close leaves the window open; the box only tells the user why.
    event->ignore();
    switch (kind_) {
    case ChildKind::Information:
        client_.Box(BoxKind::Information, "The information window cannot be closed.",
                    "Attempted to close the information window");
        break;
    case ChildKind::Move:
        client_.Box(BoxKind::Information, "The move window cannot be closed.", "Attempted to close the Move window");
        break;
    default:
        client_.Box(BoxKind::Information, "View windows cannot be closed.", "Attempted to close a View window");
        break;
    }
}

ViewWindow::ViewWindow(ChildHost& client, ChildKind kind, const VECTOR& from)
    : ChildWindow(client, kind), FromPoint(from)
{
}

void ViewWindow::RenderInto(Canvas& dc)
{
    PaintView(dc, FromPoint, AtPoint);
}

void MovementWindow::RenderInto(Canvas& dc)
{
    PaintMoveWindow(dc);
}

void InfoWindow::RenderInto(Canvas& dc)
{
    PaintInformation(dc);
}
