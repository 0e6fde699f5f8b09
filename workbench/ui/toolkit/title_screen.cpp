/*
 * Paints the start-up picture with its texts, waits for input or a timeout and clears the screen.
 * The palette is set first, unless the display is mono, and the positions are worked out from the
 * screen height.
 */
#include "title_screen.h"

#include <cstring>
#include <string>

#include "mouse.h"
#include "pcx.h"
#include "raster/bgi.h"

namespace {

const char version_stamp[] = "$program_version_id:V 1.00.00$";
constexpr const char* slogans[3] = {"Fuzzy control", "designed, tested", "and run in the PLC"};
const char copyright[] = "Copyright (c) 2026 Korvalin automation laboratory";
const char short_copyright[] = "(c) 2026 Korvalin";

bool is_ega(int driver) { return driver >= 3 && driver <= 5; }

std::string version_line()
{
    // Six characters are taken from behind the prefix, so V 1.00.00 is shown as V 1.00.
    const char* prefix = "$program_version_id:";
    return std::string(version_stamp + std::strlen(prefix), 6) + " (VELTRIC)";
}

}  // namespace

void titel_bild(int driver, bool mono)
{
    using namespace bgi;
    const int ymax = getmaxy();
    // Low screens move the picture and slogans up by 30: with ymax = 349 the picture starts at y =
    // 10 and the first slogan at 215.
    const int d = ymax < 450 ? 30 : 0;
    if (!mono) {
        if (!is_ega(driver)) {
            setrgbpalette(9, 25, 25, 63);
            setrgbpalette(10, 15, 15, 40);
            setrgbpalette(4, 0, 0, 25);
        } else {
            setbkcolor(8);
            setpalette(13, 0);
            setpalette(5, 8);
            setpalette(4, 8);
            setpalette(10, 17);
            setpalette(9, 9);
        }
    }
    mhide();
    ShowPCX(driver, 40, 40 - d, PCX_Daten, PCX_Size);

    setcolor(5);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    for (int i = 0; i < 3; ++i) outtextxy(600, 245 + 30 * i - d, slogans[i]);

    setcolor(13);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    rectangle(4, 4, getmaxx() - 4, ymax - 4);
    if (ymax > 370) line(40, ymax + d - 80, 600, ymax + d - 80);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);

    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    if (ymax > 370) outtextxy(600, ymax + d - 70, copyright);
    outtextxy(600, ymax + d - 55, version_line());
    if (ymax < 370) {
        settextjustify(LEFT_TEXT, TOP_TEXT);
        outtextxy(40, ymax + d - 55, short_copyright);
    }
    settextjustify(LEFT_TEXT, TOP_TEXT);

    int x, y;
    mouse_taste_within(6000, &x, &y);
    cleardevice();
}
