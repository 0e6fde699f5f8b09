// The two dialogs that create and restructure the project: "New definition"
// and "Modifying of the project".
#pragma once

#include <cstdint>

// First and last rule (1-based) that "Clear" empties.
extern int16_t vonrule, bisrule;

// Asks for a name and the numbers of inputs and outputs and builds an empty
// project; 13 when defined, 27 when cancelled (the project is then empty).
int neu_definieren();
// The modification form: 13 after one change, 27 when nothing changed.
int einaus_menue();
// The actions of the form's buttons ('A', 'E', 'D', 'L', 'C'); 13 after a
// change, 27 when refused.
int einaus_check(int key);
// Field checks of "from" and "to".
bool vontest(int16_t v);
bool bistest(int16_t v);
