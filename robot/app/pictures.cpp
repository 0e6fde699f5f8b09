#include "pictures.h"

#include "motion_clock.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstdint>

namespace {

class PictureOverlay : public QWidget {
public:
    PictureOverlay(QWidget* parent, const QString& resource) : QWidget(parent), picture_(resource) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(rect(), picture_);
    }

private:
    QPixmap picture_;
};

constexpr std::int64_t Slice = 20'000'000;

}  // namespace

void ShowPicture(QWidget* over, const QString& resource, double seconds)
{
    PictureOverlay overlay(over, resource);
    overlay.setGeometry(over->rect());
    overlay.show();
    overlay.raise();
    overlay.repaint();
    MotionClock& clock = motion_clock();
    const std::int64_t deadline = clock.now_ns() + std::int64_t(seconds * 1e9);
    // Input waits until the picture has gone; painting goes on.
    for (std::int64_t now = clock.now_ns(); now < deadline; now = clock.now_ns()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        clock.wait_until(std::min(deadline, now + Slice));
    }
}
