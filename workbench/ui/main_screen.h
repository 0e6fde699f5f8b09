// The main screen: frame, logo, buttons, the two status lines, and the main
// command loop.
#pragma once

#include <cstdint>

// Graphics driver numbers as the start-up selects them.
constexpr int EGA = 3;
constexpr int VGA = 9;

// Sets the palette and the shared colour globals.
void standard_farben(int driver, bool mono);
// Draws the whole main screen with the rule matrix from rule scroll on.
void graph_rahmen(int scroll, int driver);
// The project status line (change marks, name, integer layout) and the link
// status line (source and cycle time).
void projekt_anz();
void koppl_anz();
// The status line texts.
const char* projekt_text();
const char* koppl_text();
// The link status line while a PLC operation runs: what it does and the
// share done; shown at once.
const char* progress_text(const char* what, int done, int total);
void progress_anz(const char* what, int done, int total);
// Runs until the user ends the program.
void haupt_menue(int driver);

// 1 until the first pass of the main loop has told that no mouse is there.
extern int16_t StartAnz;
