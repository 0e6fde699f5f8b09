// The watchdog that bounds every test, and the bounded wait.
#include "test_bound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

TEST(WaitForExit, GivesTheStatusOrKillsAtTheBound)
{
    const pid_t quick = fork();
    if (quick == 0)
        _exit(7);
    int status = 0;
    ASSERT_TRUE(korv::wait_for_exit(quick, status, 60s));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);

    const pid_t stuck = fork();
    if (stuck == 0) {
        pause();
        _exit(0);
    }
    EXPECT_FALSE(korv::wait_for_exit(stuck, status, 20ms));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}
