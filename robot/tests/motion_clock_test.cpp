// The steady clock's hold on a loop's rhythm: the thread's scheduling while
// it is held and after.
#include "motion_clock.h"
#include "pass_periods.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <vector>

namespace {

int Policy()
{
    return sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
}

}  // namespace

TEST(SteadyMotionClock, HoldsNestAndGiveTheSchedulingBack)
{
    const int before = Policy();
    SteadyMotionClock clock;
    for (bool allowed : {false, true}) {
        SteadyMotionClock::allow_realtime(allowed);
        {
            const RhythmHold outer(clock);
            const bool realtime = SteadyMotionClock::last_hold_realtime();
            EXPECT_TRUE(allowed || !realtime);
            {
                const RhythmHold inner(clock);
            }
            EXPECT_EQ(Policy(), realtime ? SCHED_FIFO : before) << "still held after the inner hold";
        }
        EXPECT_EQ(Policy(), before) << allowed;
    }
}

TEST(SteadyMotionClock, ALoopThatKeepsFallingBehindGivesUpRealTime)
{
    SteadyMotionClock::allow_realtime(true);
    SteadyMotionClock clock;
    const RhythmHold hold(clock);
    if (!SteadyMotionClock::last_hold_realtime()) GTEST_SKIP() << "the system grants no real-time scheduling";
    // Deadlines already passed: the passes are behind, with no sleep between.
    for (int i = 0; i < 99; ++i) clock.wait_until(clock.now_ns() - 1);
    EXPECT_EQ(Policy(), SCHED_FIFO) << "a stretch of late passes is borne";
    clock.wait_until(clock.now_ns() - 1);
    EXPECT_NE(Policy(), SCHED_FIFO);
    EXPECT_FALSE(SteadyMotionClock::last_hold_realtime());
}

TEST(PeriodFigures, MedianPercentileAndWorst)
{
    std::vector<double> periods;
    for (int ms = 100; ms >= 1; --ms) periods.push_back(ms * 1e-3);
    const PeriodFigures f(periods);
    EXPECT_DOUBLE_EQ(f.mean, 0.0505);
    EXPECT_DOUBLE_EQ(f.p50, 0.050);
    EXPECT_DOUBLE_EQ(f.p99, 0.099);
    EXPECT_DOUBLE_EQ(f.worst, 0.100);
    const PeriodFigures none({});
    EXPECT_EQ(none.p99, 0);
}
