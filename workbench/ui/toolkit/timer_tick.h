// Counting sampling periods on the 18.2 Hz timer tick: a period lasts
// ANZ_TICKS + 1 ticks, and FlgZeit counts the periods the monitoring loop
// has not yet taken.
#pragma once

#include <cstdint>

#include "clock/clock.h"

extern int16_t ANZ_TICKS;  // a sampling period lasts ANZ_TICKS + 1 ticks
extern int16_t aufruf;     // ticks counted in the current period
extern int16_t FlgZeit;    // periods completed and not yet taken
// The tick handler that was installed before ours.
extern clk::TickHandler org_int;

void init_timectrl();
void stop_timectrl();
// One tick; chains to the previous handler first.
void timectrl();
