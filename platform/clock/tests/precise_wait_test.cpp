#include <gtest/gtest.h>

#include "clock/precise_wait.h"

#include <sched.h>
#include <sys/prctl.h>

#include <functional>
#include <string>

namespace {

int64_t margin_after(int wakes, const std::function<int64_t(int)>& late_ns, clk::WakeMargin margin = {})
{
    for (int i = 0; i < wakes; ++i) margin.woke(late_ns(i));
    return margin.margin_ns();
}

}  // namespace

TEST(WakeMargin, SettlesWhereOneWakeUpInTwentyComesLater) {
    struct Case {
        std::string what;
        std::function<int64_t(int)> late_ns;
        int64_t low, high;
    } cases[] = {
        {"always 30 us late", [](int) { return 30'000; }, 30'000, 35'000},
        {"evenly 1..100 us late", [](int i) { return (i * 37 % 100 + 1) * 1'000; }, 90'000, 100'000},
        {"never late", [](int) { return 0; }, clk::WakeMargin::MinNs, clk::WakeMargin::MinNs},
        {"always 1 ms late", [](int) { return 1'000'000; }, clk::WakeMargin::MaxNs, clk::WakeMargin::MaxNs},
        {"a wake far too early", [](int) { return -1'000'000'000; }, clk::WakeMargin::MinNs, clk::WakeMargin::MinNs},
    };
    for (const Case& c : cases) {
        const int64_t margin = margin_after(20'000, c.late_ns);
        EXPECT_GE(margin, c.low) << c.what;
        EXPECT_LE(margin, c.high) << c.what;
    }
}

TEST(WakeMargin, ComesBackDownAfterABusyStretch) {
    clk::WakeMargin margin;
    for (int i = 0; i < 2'000; ++i) margin.woke(90'000);
    ASSERT_GE(margin.margin_ns(), 90'000);
    EXPECT_LE(margin_after(2'000, [](int) { return 10'000; }, margin), 15'000);
}

TEST(PreciseWait, NeverReturnsBeforeItsDeadline) {
    clk::PreciseWait wait;
    for (int64_t ahead : {-1'000'000, 0, 1'000, 200'000, 2'000'000}) {
        const int64_t deadline = clk::monotonic_ns() + ahead;
        wait.until(deadline);
        EXPECT_GE(clk::monotonic_ns(), deadline) << ahead << " ns ahead";
    }
    EXPECT_GE(wait.margin().margin_ns(), clk::WakeMargin::MinNs);
    EXPECT_LE(wait.margin().margin_ns(), clk::WakeMargin::MaxNs);
}

TEST(PreciseWait, SleepUntilAPassedTimeReturns) {
    clk::sleep_until_ns(0);
    clk::sleep_until_ns(-5);
    const int64_t deadline = clk::monotonic_ns() + 100'000;
    clk::sleep_until_ns(deadline);
    EXPECT_GE(clk::monotonic_ns(), deadline);
}

TEST(PreciseTiming, GivesTheThreadItsSettingsBack) {
    const int slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    const int policy = sched_getscheduler(0);
    for (bool realtime : {false, true}) {
        {
            clk::PreciseTiming timing(realtime);
            // A real-time thread has none at all.
            EXPECT_LE(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), 1) << realtime;
            const int now = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
            if (timing.realtime()) {
                EXPECT_TRUE(realtime);
                EXPECT_EQ(now, SCHED_FIFO);
            } else {
                EXPECT_EQ(now, policy & ~SCHED_RESET_ON_FORK) << realtime;
            }
        }
        EXPECT_EQ(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), slack) << realtime;
        EXPECT_EQ(sched_getscheduler(0), policy) << realtime;
    }
}
