// Time for the workbench: milliseconds, sleeping, and the 18.2 Hz timer tick
// with a hookable handler. Real time by default; a virtual clock for tests and
// headless runs, which moves only when the program sleeps or waits.
//
// The tick handler is called from the program's own thread, never from a
// signal or another thread: whenever the clock is read, slept on or waited
// on, every tick that fell due since the last call is delivered, so a busy
// stretch is caught up (and counted) at the next wait.
#pragma once

#include <cstdint>

namespace clk {

inline constexpr double kTicksPerSecond = 1193182.0 / 65536.0;  // 18.2065

// Milliseconds since the clock started (or since use_virtual).
int64_t now_ms();
// Sleeps ms milliseconds (virtual: advances the clock by ms at once).
void sleep_ms(int64_t ms);
// Ticks since the clock started: floor(now_ms · 18.2065 / 1000).
int64_t ticks();

// The handler called once per tick; like an interrupt vector, installing one
// returns the previous, which a chained handler calls first.
using TickHandler = void (*)();
TickHandler tick_handler();
TickHandler set_tick_handler(TickHandler handler);
// Delivers the ticks due now (called by the readers above and by the
// screen's input waits).
void run_due_ticks();
// While a handler is installed, the millisecond at which the next tick
// falls due (later than now once the due ticks are delivered): a wait
// should end there so that the handler runs on time. -1 without a handler.
int64_t next_tick_ms();

// Switches to virtual time starting at 0 ms (true), or back to real time.
void use_virtual(bool on);
bool is_virtual();
// Virtual clock only: moves time on by ms (delivering ticks on the way).
void advance_virtual(int64_t ms);

}  // namespace clk
