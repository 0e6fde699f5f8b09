// The dialog that prints the project listing to a printer port or a file.
#pragma once

#include <cstdint>

#include "project.h"

// Chosen device: 0..2 the ports LPT1..LPT3, 3 "File".
extern int16_t prnr;
extern const char* const prlist[4];
// Output file name when prnr is 3, else empty.
extern char prname[EINGNAME_LEN];
// Lines per page, 30..80.
extern int16_t przanz;
// Refresh flag of the dialog's file-name field.
extern int16_t prFLG;

// Runs the dialog; returns the key that closed it.
int print_project();
// Change function of the device choice.
void prdevice(int16_t index);
// Accepts 30..80 lines per page.
bool zeil_test(int16_t n);
// Action of "Abort" and "Print": prints for 'P'; returns 27.
int print_start(int key);
