// The graphic editors of one linguistic variable: its name, its range and
// its membership functions (trapezoids on an input, singletons on an
// output). Every change goes straight into the project and its change masks.
#pragma once

// Run until Esc or the right button, on a cleared screen; the functions are
// sorted on leaving. The view window (MIN, MAX) is left as it was.
void bearb_eing(int i);
void bearb_ausg(int o);

// Opens the editor of variable row of the variable column (inputs, then
// outputs) on a cleared screen inside the outer frame; 1 when it ran (the
// main screen must then be drawn again), 0 for a row without a variable.
int bearb_variable(int row);
