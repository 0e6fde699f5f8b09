#include <gtest/gtest.h>

#include "clock/clock.h"
#include "sound/sound.h"

// Without an opened device the beep is silent but still counted and still
// takes its 50 ms.
TEST(Beep, SilentBeepCountsAndTakesFiftyMilliseconds) {
    clk::use_virtual(true);
    const int before = sound::beep_count();
    sound::beep();
    sound::beep();
    EXPECT_EQ(sound::beep_count(), before + 2);
    EXPECT_EQ(clk::now_ms(), 100);
    clk::use_virtual(false);
}
