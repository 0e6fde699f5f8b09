// The one-line text editor with its character filters.
#pragma once

// A filter says whether a character may stand at a 0-based position.
using eing_filter = bool (*)(int ch, int pos);

bool is_print(int ch, int pos);
// A letter first, then letters, digits and '_'.
bool is_name(int ch, int pos);
// A digit, '.', '+' or '-' first, then digits and '.'.
bool is_zahl(int ch, int pos);

// Edits buffer (length + 1 characters) at (x, y); returns 13 or 27. The
// buffer then holds the text without trailing blanks; Esc restores it.
int zeilen_eing_util(int x, int y, char* buffer, int length, eing_filter filter);
int zeilen_eing_graphik(int x, int y, char* buffer, int length);
int zeilen_eing_name(int x, int y, char* buffer, int length);
int zeilen_eing_zahl(int x, int y, char* buffer, int length);
