// A window timer: calls its handler every period, from the window system's
// event loop, while it runs (the station refreshes the card's motor lines
// so). The event loop is Qt's; nothing of it shows here.
#pragma once

#include <functional>
#include <memory>

class WindowTimer {
public:
    explicit WindowTimer(std::function<void()> tick);
    ~WindowTimer();
    WindowTimer(const WindowTimer&) = delete;
    WindowTimer& operator=(const WindowTimer&) = delete;

    // Starts the timer, or starts its period again when it runs; a period
    // below 1 ms is 1 ms.
    void start(int period_ms);
    void stop();
    bool running() const;

private:
    struct Clock;
    std::unique_ptr<Clock> clock_;
};
