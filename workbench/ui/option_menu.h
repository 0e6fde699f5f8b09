// The "Options" menu: the source of the inputs (PLC link or curve
// generator), the interrupt time, the zero line of the diagrams and the
// control surface screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "With zero line" option of the diagrams.
extern int16_t NullFlg;

constexpr int16_t MAX_TICKS = 1817;  // 99990 ms

// The six lines of the menu for the current settings.
std::vector<std::string> option_lines();
// Ticks for an interrupt time entered in ms, within min_ticks .. MAX_TICKS.
int16_t interrupt_ticks(long ms, int16_t min_ticks);
// The fewest ticks the active source allows.
int16_t min_ticks();
// Brings the interrupt time within what the active source allows, as
// choosing the source in the menu does.
void clamp_ticks();

// True when a screen of its own (the control surface) replaced the main
// screen, which must then be drawn again.
bool option_menue();
