// Filling a screen rectangle with one colour.
#pragma once

// A solid bar x1, y1 .. x2, y2; fill and drawing colour are both set to colour.
void clear_ber(int x1, int y1, int x2, int y2, int colour);
