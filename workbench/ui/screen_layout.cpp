/*
 * Holds the coordinates from which the main screen and the editor screens are drawn, and fits them
 * to the real screen size. The initial values of the bottom row suit a screen 480 pixels high;
 * layout_init replaces them, so it has to run before anything is drawn.
 */
#include "screen_layout.h"

#include "colours.h"
#include "mouse.h"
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
graph_rect b1{530, 445, 610, 465};
graph_rect b2{440, 445, 520, 465};
graph_rect b3{30, 445, 130, 465};
graph_rect b4{140, 445, 240, 465};
graph_rect b5{300, 445, 320, 465};
graph_rect b6{360, 445, 380, 465};
graph_rect b7{330, 445, 350, 465};
graph_rect fl{30, 190, 610, 430};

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
    // Only the vertical edges follow the screen: YMAX 479 puts the buttons at 445 to 465 and the
    // lower edge of fl at 430.
    for (graph_rect* b : {&b1, &b2, &b3, &b4, &b5, &b6, &b7}) {
        b->y1 = static_cast<int16_t>(YMAX - 34);
        b->y2 = static_cast<int16_t>(YMAX - 14);
    }
    fl.y2 = static_cast<int16_t>(YMAX - 49);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}

void bild_rahmen()
{
    using namespace bgi;
    mhide();
    cleardevice();
    setcolor(White);
    setlinestyle(SOLID_LINE, 0, 1);
    rectangle(2, 2, XMAX - 2, YMAX - 2);
}
