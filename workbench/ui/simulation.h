// The curve generator's dialogs: "Data of the curve generator" with a kind
// per input and the outputs of constant inputs, and the curve dialog.
#pragma once

#include "graph_rect.h"

// Where the dialog with its corner at (x, y) stands: moved up to end 5 lines
// above the bottom of the screen when it would not fit.
graph_rect simul_data_rect(int x, int y);
// Runs the dialog with its corner at (x, y); 13 (confirmed) or 27. Changes
// take effect at once and stay after Esc.
int simul_data(int x, int y);
// Runs the curve dialog of one input in a 297 x 160 box at (x, y).
void simul_parameter(int x, int y, int input);
// Writes each output's value for the constant inputs, one line per output
// from (x, y): " ???" while an input is a curve, " undef" where no rule fires.
void simul_calc(int x, int y, int spacing);
// Draws a preview of an input's curve into width x height pixels at (x, y).
void simul_graph(int x, int y, int width, int height, int input, int line_colour, int background);
// A value box with its text.
void simul_anz(const graph_rect& box, const char* text);
// Edits a number of length characters in a value box, starting empty;
// returns the closing key (13 or 27).
int simul_eing(const graph_rect& box, int length, char* buffer);
