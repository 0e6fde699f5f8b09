// A screen rectangle; buttons, hit areas and mouse_release take one.
#pragma once

#include <cstdint>

struct graph_rect {
    int16_t x1, y1, x2, y2;
};

// Strictly inside: the frame itself does not count.
inline bool strictly_inside(const graph_rect& r, int x, int y)
{
    return x > r.x1 && x < r.x2 && y > r.y1 && y < r.y2;
}
