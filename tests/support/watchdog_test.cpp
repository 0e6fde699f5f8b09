// The watchdog that bounds every test, and the bounded wait.
#include "test_bound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

TEST(WatchdogDeathTest, EndsATestThatRunsPastItsBoundAndWhatItStarted)
{
    // A fresh process runs the test, so it has a watchdog of its own; it
    // leaves the pid of a program it started in a file, whose name it finds
    // in its environment.
    setenv("KORV_WATCHDOG_TEST_FILE", ("/tmp/korv-watchdog-" + std::to_string(getpid())).c_str(), 0);
    const std::string file = std::getenv("KORV_WATCHDOG_TEST_FILE");
    EXPECT_EXIT(
        {
            const pid_t child = fork();
            if (child == 0) {
                pause();
                _exit(0);
            }
            std::ofstream(file) << child;
            korv::set_test_bound(1s);
            for (;;)
                std::this_thread::sleep_for(1h);
        },
        testing::ExitedWithCode(1), "AndWhatItStarted did not end within its bound of 1 s");
    pid_t child = 0;
    std::ifstream(file) >> child;
    std::remove(file.c_str());
    ASSERT_GT(child, 0);
    // Gone, or a zombie not yet reaped.
    const auto ended = [&] {
        const char state = korv::process_stat(child).state;
        return state == 0 || state == 'Z';
    };
    EXPECT_TRUE(korv::wait_until(ended, 20s)) << "the test's program outlived it";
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
