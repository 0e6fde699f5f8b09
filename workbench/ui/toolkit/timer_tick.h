// Counting sampling periods on the 18.2 Hz timer tick: a period lasts
// ANZ_TICKS + 1 ticks, and FlgZeit counts the periods the monitoring loop
// has not yet taken.
#pragma once

#include <cstdint>

#include "clock/clock.h"

extern int16_t ANZ_TICKS;
extern int16_t aufruf;
extern int16_t FlgZeit;
// Ring state of the monitoring, cleared together with the counters.
extern int16_t bzeiger, rzeiger, FlgKompl;
// The tick handler that was installed before ours.
extern clk::TickHandler org_int;

void init_timectrl();
void stop_timectrl();
// One tick; chains to the previous handler first.
void timectrl();
