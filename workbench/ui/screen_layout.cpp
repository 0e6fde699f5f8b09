#include "screen_layout.h"

#include "raster/bgi.h"

int16_t XMAX = 639, YMAX = 479;
int16_t XST = 17, YST = 180, XSR = 102;
int16_t TG = 70, XG = 52, YG = 17, YA = 4;

const graph_rect h1{13, 15, 91, 35};
const graph_rect h2{98, 15, 200, 35};
const graph_rect h3{207, 15, 309, 35};
const graph_rect b8{13, 130, 91, 150};
const graph_rect b9{98, 130, 200, 150};
const graph_rect b10{207, 130, 309, 150};

void layout_init()
{
    using namespace bgi;
    XMAX = static_cast<int16_t>(getmaxx());
    YMAX = static_cast<int16_t>(getmaxy());
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    TG = static_cast<int16_t>(textwidth("XXXXXXXXXX") + 10);
    XG = static_cast<int16_t>(textwidth("XXXXXXX") + 10);
    YG = static_cast<int16_t>(textheight("X") + 10);
    YA = 4;
    YST = YMAX < 450 ? 175 : 180;
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}
