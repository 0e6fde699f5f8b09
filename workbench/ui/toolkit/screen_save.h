// The rectangle a pop-up covers, saved before it draws and put back when it
// closes. Without memory for the copy the program cannot go on: it ends at
// once with exit status 255.
#pragma once

#include "raster/raster.h"

class saved_area {
public:
    saved_area() = default;
    saved_area(const saved_area&) = delete;
    saved_area& operator=(const saved_area&) = delete;

    // Copies x1, y1 .. x2, y2 (inclusive, in the current viewport).
    void save(int x1, int y1, int x2, int y2);
    // Puts the copy back where it was taken and releases it.
    void restore();

private:
    int x_ = 0, y_ = 0;
    bool held_ = false;
    gfx::Image image_;
};
