#include "screen_save.h"

#include <cstdlib>

#include "raster/bgi.h"

void saved_area::save(int x1, int y1, int x2, int y2)
{
    if (!bgi::getimage(x1, y1, x2, y2, image_)) std::exit(255);
    x_ = x1 < x2 ? x1 : x2;
    y_ = y1 < y2 ? y1 : y2;
    held_ = true;
}

void saved_area::restore()
{
    if (!held_) return;
    bgi::putimage(x_, y_, image_, bgi::COPY_PUT);
    image_ = gfx::Image{};
    held_ = false;
}
