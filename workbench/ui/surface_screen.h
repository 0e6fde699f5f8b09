// The control surface screen: one output over two inputs as a map, the other
// inputs at the curve generator's constants, and a cursor that reads out the
// value and the rules that fire under it.
#pragma once

#include <cstdint>
#include <vector>

#include "graph_rect.h"

// The output shown and the inputs on the x and y axes, kept from one use of
// the screen to the next.
extern int16_t zdx, xdx, ydx;

// Runs the screen until Esc or the right button; the project needs two
// inputs and an output.
void menue_flaeche();
// Where the map's panel stands on the screen.
graph_rect flaeche_panel();
// Back to the first output over the first two inputs (after a project was
// read, defined, modified or cleared).
void flaeche_reset();

// One line of the read-out's rule list.
struct regel_zeile {
    char rule[24] = "";      // "Rule_07", or "... 3 more" on the last line
    char term[8] = "";       // the output's term it concludes
    char strength[16] = "";  // its firing strength, 0..1
};
// The rules concluding output that fire by regelakt, in rule order, in at
// most rows lines; when more fire, the last line tells how many are left.
std::vector<regel_zeile> flaeche_regeln(int output, int rows);
