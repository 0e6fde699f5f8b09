#include "window_timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs the event loop until done() holds, at most ten seconds.
template <typename Done>
bool serve_until(Done done)
{
    QElapsedTimer bound;
    bound.start();
    while (!done() && bound.elapsed() < 10'000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

TEST(WindowTimer, TicksWhileItRunsAndNotAfterItStops)
{
    int argc = 1;
    char name[] = "window_timer_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    int ticks = 0;
    WindowTimer timer([&] { ++ticks; });
    EXPECT_FALSE(timer.running());
    timer.start(-5);  // taken as 1 ms
    EXPECT_TRUE(timer.running());
    ASSERT_TRUE(serve_until([&] { return ticks >= 3; })) << "the timer did not tick three times in ten seconds";

    timer.stop();
    EXPECT_FALSE(timer.running());
    const int stopped_at = ticks;
    // Events queued behind a later marker have all been served when it fires.
    bool marker = false;
    QTimer::singleShot(20, [&] { marker = true; });
    ASSERT_TRUE(serve_until([&] { return marker; })) << "the marker did not fire in ten seconds";
    EXPECT_EQ(ticks, stopped_at);

    timer.start(1);
    ASSERT_TRUE(serve_until([&] { return ticks > stopped_at; })) << "the restarted timer did not tick";
}

}  // namespace
