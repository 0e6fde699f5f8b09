// Where the main screen's parts stand: set once at start-up from the screen
// size and the small stroked font, read by every screen that draws on it.
#pragma once

#include <cstdint>

#include "graph_rect.h"

// Largest x and y of the screen.
extern int16_t XMAX, YMAX;
// Top-left corner of the variable column; left edge of the rule matrix.
extern int16_t XST, YST, XSR;
// Width of the variable column, of one rule column; height of one row and the
// text offset inside a row.
extern int16_t TG, XG, YG, YA;

// Buttons of the main screen.
extern const graph_rect h1, h2, h3;  // "File", "Transfer", "Options"
extern const graph_rect b8, b9, b10; // "Add Rule", "Compress", "Monitoring"
// Bottom-row buttons and diagram panel of the editor screens; their lower
// edges follow the screen height.
extern graph_rect b1, b2, b3, b4, b5, b6, b7;
extern graph_rect fl;

// Takes the screen size from the surface and measures the row and column
// sizes in the small font at size 4 (the fonts must be loaded); places the
// editor screens' bottom row.
void layout_init();
// Hides the pointer, clears the screen and draws the frame inside its edge:
// the start of every full screen.
void bild_rahmen();
