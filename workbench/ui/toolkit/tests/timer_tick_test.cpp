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

// The clock ticks 18.2065 times a second: 3 ticks by 219 ms, 4 by 220 ms,
// 18 by 1 s, 91 by 5 s, 182 by 10 s.
struct tick_case {
    int16_t anz_ticks;
    int ms;  // virtual time to let pass from 0
    int16_t periods, into_period;
    int ticks;
};

TEST_F(TimerTickTest, CountsPeriodsOfAnzTicksPlusOne)
{
    const tick_case cases[] = {
        {0, 1000, 18, 0, 18},  {3, 219, 0, 3, 3},       {3, 220, 1, 0, 4},
        {3, 1000, 4, 2, 18},   {3, 10000, 45, 2, 182},  {1817, 5000, 0, 91, 91},
    };
    for (const tick_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anz_ticks << " ticks, " << c.ms << " ms");
        clk::use_virtual(true);
        ANZ_TICKS = c.anz_ticks;
        FlgZeit = 7;
        earlier_calls = 0;
        init_timectrl();
        EXPECT_EQ(FlgZeit, 0);
        clk::advance_virtual(c.ms);
        EXPECT_EQ(FlgZeit, c.periods);
        EXPECT_EQ(aufruf, c.into_period);
        // The earlier user of the tick keeps getting every tick.
        EXPECT_EQ(earlier_calls, c.ticks);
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

TEST_F(TimerTickTest, StartBeginsAFreshPeriod)
{
    aufruf = 5;
    init_timectrl();
    EXPECT_EQ(aufruf, 0);
}

}  // namespace
