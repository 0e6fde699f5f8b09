/*
 * Runs a Qt timer behind a private struct, so the handler is called when the event loop serves a
 * timeout; a period of -5 becomes 1 ms.
 */
#include "window_timer.h"

#include <QTimer>

#include <algorithm>

struct WindowTimer::Clock {
    QTimer timer;
};

WindowTimer::WindowTimer(std::function<void()> tick) : clock_(std::make_unique<Clock>())
{
    QObject::connect(&clock_->timer, &QTimer::timeout, [tick = std::move(tick)] { tick(); });
}

WindowTimer::~WindowTimer() = default;

void WindowTimer::start(int period_ms)
{
    clock_->timer.start(std::max(1, period_ms));
}

void WindowTimer::stop()
{
    clock_->timer.stop();
}

bool WindowTimer::running() const
{
    return clock_->timer.isActive();
}
