#include <gtest/gtest.h>

#include "clock/clock.h"
#include "test_bound.h"

namespace {

int g_first = 0, g_second = 0;
clk::TickHandler g_chained = nullptr;
void first_handler() { ++g_first; }
void second_handler() {
    g_chained();
    ++g_second;
}

struct VirtualClock : ::testing::Test {
    void SetUp() override {
        clk::use_virtual(true);
        clk::set_tick_handler(nullptr);
        g_first = g_second = 0;
    }
    void TearDown() override {
        clk::set_tick_handler(nullptr);
        clk::use_virtual(false);
    }
};

}  // namespace

TEST_F(VirtualClock, MovesOnlyWhenSleptOn) {
    EXPECT_EQ(clk::now_ms(), 0);
    EXPECT_EQ(clk::now_ms(), 0);
    clk::sleep_ms(6000);
    EXPECT_EQ(clk::now_ms(), 6000);
    clk::sleep_ms(-5);
    EXPECT_EQ(clk::now_ms(), 6000);
}

TEST_F(VirtualClock, TicksAtEighteenPointTwoHertz) {
    struct Case {
        int64_t ms, ticks;
    } cases[] = {{54, 0}, {55, 1}, {1000, 18}, {10000, 182}, {3600000, 65543}};
    for (const Case& c : cases) {
        clk::use_virtual(true);
        clk::sleep_ms(c.ms);
        EXPECT_EQ(clk::ticks(), c.ticks) << c.ms;
    }
}

TEST_F(VirtualClock, HandlerGetsEveryTickAndChains) {
    clk::set_tick_handler(first_handler);
    clk::sleep_ms(1000);
    EXPECT_EQ(g_first, 18);
    g_chained = clk::set_tick_handler(second_handler);
    EXPECT_EQ(g_chained, &first_handler);
    clk::sleep_ms(110);  // ticks 19 and 20 (at 1044 and 1099 ms)
    EXPECT_EQ(g_second, 2);
    EXPECT_EQ(g_first, 20);
    clk::set_tick_handler(g_chained);
    clk::sleep_ms(55);
    EXPECT_EQ(g_second, 2);
    EXPECT_EQ(g_first, 21);
}

TEST(RealClock, SleepsAndDeliversTicks) {
    // A sleep of 120 ms that never ends is a clock that does not move.
    korv::set_test_bound(std::chrono::seconds(10));
    clk::use_virtual(false);
    g_first = 0;
    clk::set_tick_handler(first_handler);
    const int64_t t0 = clk::now_ms();
    clk::sleep_ms(120);
    EXPECT_GE(clk::now_ms() - t0, 120);
    EXPECT_GE(g_first, 1);
    clk::set_tick_handler(nullptr);
}
