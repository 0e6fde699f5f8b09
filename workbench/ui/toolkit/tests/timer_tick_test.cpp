#include "timer_tick.h"

#include <gtest/gtest.h>

namespace {

int earlier_calls;
void earlier_handler() { ++earlier_calls; }

class TimerTickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clk::use_virtual(true);
        clk::set_tick_handler(earlier_handler);
        earlier_calls = 0;
    }
    void TearDown() override
    {
        stop_timectrl();
        clk::set_tick_handler(nullptr);
        clk::use_virtual(false);
        ANZ_TICKS = 0;
    }
};

struct tick_case {
    int16_t anz_ticks;
    int ms;  // virtual time to let pass
};

TEST_F(TimerTickTest, CountsPeriodsOfAnzTicksPlusOne)
{
    for (const tick_case c : {tick_case{0, 1000}, tick_case{3, 1000}, tick_case{3, 10000}, tick_case{1817, 5000}}) {
        SCOPED_TRACE(c.anz_ticks);
        ANZ_TICKS = c.anz_ticks;
        FlgZeit = 7;
        const int64_t start = clk::ticks();
        earlier_calls = 0;
        init_timectrl();
        EXPECT_EQ(FlgZeit, 0);
        clk::advance_virtual(c.ms);
        const int64_t ticks = clk::ticks() - start;
        ASSERT_GT(ticks, 0);
        EXPECT_EQ(FlgZeit, ticks / (c.anz_ticks + 1));
        EXPECT_EQ(aufruf, ticks % (c.anz_ticks + 1));
        // The earlier user of the tick keeps getting every tick.
        EXPECT_EQ(earlier_calls, ticks);
        stop_timectrl();
    }
}

TEST_F(TimerTickTest, StopPutsThePreviousHandlerBack)
{
    init_timectrl();
    EXPECT_EQ(clk::tick_handler(), &timectrl);
    init_timectrl();  // a second start does not chain to itself
    EXPECT_EQ(org_int, &earlier_handler);
    stop_timectrl();
    EXPECT_EQ(clk::tick_handler(), &earlier_handler);
    const int16_t periods = FlgZeit;
    clk::advance_virtual(1000);
    EXPECT_EQ(FlgZeit, periods);
}

TEST_F(TimerTickTest, StartClearsTheMonitoringRing)
{
    bzeiger = rzeiger = FlgKompl = aufruf = 5;
    init_timectrl();
    EXPECT_EQ(bzeiger, 0);
    EXPECT_EQ(rzeiger, 0);
    EXPECT_EQ(FlgKompl, 0);
    EXPECT_EQ(aufruf, 0);
}

}  // namespace
