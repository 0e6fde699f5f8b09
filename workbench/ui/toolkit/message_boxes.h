// Modal message boxes: a timed message, a message to confirm and a yes/no
// question. Texts may hold several lines separated by '\n'.
#pragma once

#include "screen_save.h"

// Draws a message box; x and y are moved to keep it 5 pixels inside the
// screen. The caller restores *saved when it is done with the box.
void graph_util(int* x, int* y, int* width, int* height, const char* text, saved_area* saved);
// Shows the message until a key, a button or ms milliseconds have passed.
void graph_delay(int x, int y, const char* text, int ms);
// Shows the message with an "Enter" button until it is confirmed.
void graph_wait(int x, int y, const char* text);
// Asks a question with "Yes" and "No"; returns 'Y' or 'N'.
int graph_frage(int x, int y, const char* text);

// Length of the longest line in characters; *lines = 1 + number of newlines.
int string_test(const char* text, int* lines);
