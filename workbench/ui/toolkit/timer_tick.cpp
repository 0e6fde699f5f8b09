/*
 * Hooks the timer tick, counts sampling periods on it and gives the tick back to the earlier
 * handler when stopped.
 */
#include "timer_tick.h"

int16_t ANZ_TICKS = 0;
int16_t aufruf = 0;
int16_t FlgZeit = 0;
clk::TickHandler org_int = nullptr;

namespace {

bool hooked = false;

}  // namespace

void init_timectrl()
{
    aufruf = FlgZeit = 0;
    // Hooking twice would chain the handler to itself.
    if (hooked) return;
    org_int = clk::set_tick_handler(timectrl);
    hooked = true;
}

void stop_timectrl()
{
    if (!hooked) return;
    clk::set_tick_handler(org_int);
    hooked = false;
}

void timectrl()
{
    if (org_int) org_int();
    // With ANZ_TICKS = 3, aufruf goes 1, 2, 3 and the fourth tick completes the period.
    if (aufruf < ANZ_TICKS) {
        ++aufruf;
    } else {
        ++FlgZeit;
        aufruf = 0;
    }
}
