// The monitoring screen: the controller at work on live inputs, with a trend
// chart, the rule contribution bars of one output, one rule, and a history of
// the last 419 samples once sampling is stopped.
#pragma once

#include <cstdint>

// What the screen shows, kept from one use to the next; an index equal to the
// number of variables means "-empty-".
extern int16_t idx1, idx2, odx1, rgx;

// Runs the monitoring screen until Esc or the right button.
void menue_beobachten();
// Back to the first two inputs, the first output and the first rule (after a
// project was read, defined, modified or cleared).
void beobachten_reset();
