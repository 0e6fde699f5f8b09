// Pop-up input boxes: a prompt and a line editor in a framed box that can
// only be left with a non-blank entry.
#pragma once

// Each returns 13 or 27; the buffer holds length + 1 characters and receives
// the first word of the entry.
int graph_eingabe(int x, int y, const char* prompt, char* buffer, int length);
int graph_eingzahl(int x, int y, const char* prompt, char* buffer, int length);
int graph_eingname(int x, int y, const char* prompt, char* buffer, int length);
