// What a window shows of the surface: the surface's place and whole-number
// scale in the window, the areas that changed since it was last shown, and
// those areas scaled into 32-bit pixels. Shown this way, a blinking cursor
// costs the few pixels it changes, not a whole window.
#pragma once

#include <cstdint>
#include <vector>

namespace screen {

// The surface at factor scale with its top-left corner at (left, top) of a
// window, centred, at the largest whole factor that fits (at least 1).
struct Placement {
    int scale = 1, left = 0, top = 0;
};
Placement place(int window_width, int window_height, int width, int height);

// A window pixel as a surface pixel (outside the surface: the nearest edge
// pixel), and a surface pixel as the window pixel at its centre.
void window_to_surface(const Placement& p, int wx, int wy, int width, int height, int& x, int& y);
void surface_to_window(const Placement& p, int x, int y, int& wx, int& wy);

// A rectangle of surface pixels.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Area&) const = default;
};

// Where now differs from before (width x height indexes each): one area
// for each run of changed rows, spanning the changed columns of the run;
// runs closer than 8 rows are one, and past max_areas the last area takes
// in all the rest.
std::vector<Area> changed_areas(const uint8_t* before, const uint8_t* now, int width, int height, int max_areas);

// The area of the indexes (width per row) through lut, each pixel as a
// scale x scale square, into out: area.width * scale pixels a row,
// out_stride pixels from one row to the next.
void scale_area(const uint8_t* indexes, int width, const Area& area, const uint32_t lut[16], int scale, uint32_t* out,
                int out_stride);

}  // namespace screen
