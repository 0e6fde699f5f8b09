/*
 * Works out where the surface sits in a window, converts positions both ways, finds what changed
 * between two index buffers and enlarges such an area into 32-bit pixels. The functions keep no
 * state: a Placement from place feeds the two conversions, and an Area from changed_areas can be
 * handed to scale_area with the same width per row.
 */
#include "screen/window_picture.h"

#include <algorithm>
#include <cstring>

namespace screen {

Placement place(int window_width, int window_height, int width, int height) {
    Placement p;
    // The tighter direction decides. A window smaller than the surface gives 0, which is raised to
    // 1 because window_to_surface divides by the scale.
    p.scale = std::max(1, std::min(window_width / width, window_height / height));
    p.left = (window_width - width * p.scale) / 2;
    p.top = (window_height - height * p.scale) / 2;
    return p;
}

void window_to_surface(const Placement& p, int wx, int wy, int width, int height, int& x, int& y) {
    // Floor division: the letterbox left of and above the surface is
    // outside it, not at its first pixel by rounding toward zero.
    auto floor_div = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    // With left 10 and scale 3, wx 9 gives -1 and is then clamped to 0. The width must be at least
    // 1, or the clamp bounds would be reversed.
    x = std::clamp(floor_div(wx - p.left, p.scale), 0, width - 1);
    y = std::clamp(floor_div(wy - p.top, p.scale), 0, height - 1);
}

void surface_to_window(const Placement& p, int x, int y, int& wx, int& wy) {
    // Half a scale stays inside the enlarged pixel, so window_to_surface returns the same x; at
    // scale 1 it adds nothing.
    wx = p.left + x * p.scale + p.scale / 2;
    wy = p.top + y * p.scale + p.scale / 2;
}

std::vector<Area> changed_areas(const uint8_t* before, const uint8_t* now, int width, int height, int max_areas) {
    // Rows this close together are one area: two small updates cost more
    // than one slightly taller.
    constexpr int kJoinRows = 8;
    std::vector<Area> areas;
    // Equal rows since the last changed one.
    int gap = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* a = before + static_cast<size_t>(y) * width;
        const uint8_t* b = now + static_cast<size_t>(y) * width;
        if (std::memcmp(a, b, width) == 0) {
            ++gap;
            continue;
        }
        // The scans need no bounds check: memcmp has found a difference in this row, so both stop
        // at one.
        int first = 0, last = width - 1;
        while (a[first] == b[first]) ++first;
        while (a[last] == b[last]) --last;
        const bool join = !areas.empty() && (gap < kJoinRows || static_cast<int>(areas.size()) == max_areas);
        if (join) {
            Area& r = areas.back();
            // The right edge is taken before r.x moves, since the old width counts from the old x.
            // An area at x 5, width 1, joined by column 20 gets right 21 and width 16.
            const int right = std::max(r.x + r.width, last + 1);
            r.x = std::min(r.x, first);
            r.width = right - r.x;
            r.height = y + 1 - r.y;
        } else {
            areas.push_back({first, y, last + 1 - first, 1});
        }
        gap = 0;
    }
    return areas;
}

void scale_area(const uint8_t* indexes, int width, const Area& area, const uint32_t lut[16], int scale, uint32_t* out,
                int out_stride) {
    const int row_pixels = area.width * scale;
    for (int y = 0; y < area.height; ++y) {
        const uint8_t* src = indexes + static_cast<size_t>(area.y + y) * width + area.x;
        // The output starts at the area's own corner, so the caller offsets out to its place in
        // the window.
        uint32_t* row = out + static_cast<size_t>(y) * scale * out_stride;
        for (int x = 0; x < area.width; ++x)
            std::fill_n(row + x * scale, scale, lut[src[x] & 15]);
        // The first row is built pixel by pixel, then copied scale - 1 times below itself.
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(row + static_cast<size_t>(copy) * out_stride, row, row_pixels * sizeof(uint32_t));
    }
}

}  // namespace screen
