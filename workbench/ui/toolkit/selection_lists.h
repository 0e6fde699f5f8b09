// Pop-up selection lists.
#pragma once

// Returns the chosen index or -1.
int graph_select(int x, int y, const char* const* texts, int count);
// The same with the first letters of the texts as hot keys.
int graph_select_tast(int x, int y, const char* const* texts, int count);
