// Push buttons, drawn raised or pressed, enabled or greyed.
#pragma once

#include "graph_rect.h"

void click_knopf(const graph_rect& r, bool pressed, bool enabled, const char* label);
// underline: 0-based index of the letter to underline, negative for none.
void click_knopf_tast(const graph_rect& r, bool pressed, bool enabled, const char* label, int underline);
