// The lower part of the main screen: the variable column, the rule matrix
// with its scroll bar and the cell cursor, and the main-loop commands that
// edit them. The scroll position (index of the first rule in view) belongs to
// the main loop; the commands that move it take it by pointer.
#pragma once

#include <cstdint>

// Cell cursor: rule column in view (0..9), row (inputs, then outputs), and
// 0 for the variable column, 1 for the rule matrix.
extern int16_t Xrg, Yrg, Reg;

// Draws the variable column (nothing without a project). On screens lower
// than 450 pixels it recomputes YG and YA for the number of rows first.
void graph_einaus();
// Draws the rule matrix from rule scroll on: full = 1 up to 10 rules with the
// scroll bar, full = 0 the single rule scroll with its number highlighted.
void graph_regeln(int scroll, int full);
// Redraws rule numbers and cell texts after the view moved from
// scroll + delta to scroll.
void graph_matrix(int scroll, int delta);
// Draws the scroll bar with its thumb for scroll.
void roll_leiste(int scroll);
// -1 on the left arrow of the scroll bar, +1 on the right one, else 0.
int roll_click(int x, int y);
// Sets the term of one rule cell (row 0..9 inputs, 10..13 outputs) and
// redraws it; marks the rule's group as changed.
void mbf_eingabe(int column, int row, int term, int scroll);
// Draw and erase the cell cursor.
void rect_drw();
void rect_del();
// The cursor to the first row and the first rule (after a new project).
void cursor_home();

// Result of the main-loop commands below.
enum regel_result {
    REGEL_NONE = -1,     // not the rule editor's (a click elsewhere)
    REGEL_DONE = 0,      // handled
    REGEL_BUTTONS = 1,   // handled; redraw "Add Rule", "Compress", "Monitoring"
    REGEL_SCREEN = 2,    // handled after a screen of its own: redraw the main screen and the buttons
};

// Tab, Enter, Up, Down, Left and Right of the main loop; other keys give
// REGEL_NONE.
int regel_taste(int key, int* scroll);
// A left click at (x, y): in the variable column, the rule matrix or on a
// scroll arrow it is handled; elsewhere REGEL_NONE.
int regel_click(int x, int y, int* scroll);
// "Add Rule" and "Compress" (key or click): draw their button pressed and act
// when the release is accepted. REGEL_NONE when the command does not apply
// (no project, 50 rules, no rules), else REGEL_BUTTONS.
int regel_add(int* scroll);
int regel_compress(int* scroll);

// Opens the editor of variable row (inputs, then outputs) and returns 1 when
// the main screen has to be drawn again. There is no variable editor yet: it
// does nothing and returns 0.
int variablen_editor(int row);
