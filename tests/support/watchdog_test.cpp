// The watchdog that bounds every test, and the bounded wait.
#include "test_bound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

TEST(WatchdogDeathTest, EndsATestThatRunsPastItsBound)
{
    // A fresh process runs the test, so it has a watchdog of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            korv::set_test_bound(1s);
            for (;;)
                std::this_thread::sleep_for(1h);
        },
        testing::ExitedWithCode(1), "EndsATestThatRunsPastItsBound did not end within its bound of 1 s");
}

TEST(WaitUntil, TrueOnceDoneFalseAtTheBound)
{
    std::atomic<bool> done{false};
    std::thread later([&] { done = true; });
    EXPECT_TRUE(korv::wait_until([&] { return done.load(); }, 60s));
    later.join();
    EXPECT_FALSE(korv::wait_until([] { return false; }, 20ms));
}
