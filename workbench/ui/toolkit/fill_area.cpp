#include "fill_area.h"

#include "raster/bgi.h"

void clear_ber(int x1, int y1, int x2, int y2, int colour)
{
    bgi::setfillstyle(bgi::SOLID_FILL, colour);
    bgi::setcolor(colour);
    bgi::bar(x1, y1, x2, y2);
}
