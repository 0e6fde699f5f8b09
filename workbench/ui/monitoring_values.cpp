// The monitoring screen's state and its value panel.
#include <cstdio>
#include <cstring>
#include <string>

#include "colours.h"
#include "input_source.h"
#include "monitoring.h"
#include "monitoring_parts.h"
#include "raster/bgi.h"

float ring[RING_SIZE][RECORD_VALUES];
int16_t idx1 = 0, idx2 = 1, odx1 = 0, rgx = 0;
int16_t FlgInit = 0, FlgReset = 0, FlgArchv = 0, FlgSimul = 0, ovcnt = 0, loop = 0;
char icx1[10] = "% 0.2f", icx2[10] = "% 0.2f", ocx1[10] = "% 0.2f";

const graph_rect bt1{13, 14, 98, 34}, bt2{13, 40, 98, 60}, bt3{13, 66, 98, 86}, bza{105, 14, 154, 86};
const graph_rect stp{13, 125, 89, 145}, reg{96, 125, 154, 145};
const graph_rect dg{171, 14, 626, 145};
graph_rect fb{171, 160, 626, 464};

namespace {

// What the panel shows now, to be overwritten in the background colour.
std::string shown[3];

// The panel's rows: first input, second input, output.
int row_y(int row)
{
    const graph_rect* buttons[3] = {&bt1, &bt2, &bt3};
    return buttons[row]->y1 + 4;
}

void row_text(int row, const std::string& text, int colour)
{
    using namespace bgi;
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(colour);
    outtextxy(bza.x1 + 4, row_y(row), text);
}

}  // namespace

void beobachten_reset()
{
    idx1 = 0;
    idx2 = 1;
    odx1 = 0;
    rgx = 0;
}

void zahlen_scale(double minimum, double maximum, char* format)
{
    const double w = maximum - minimum;
    const int decimals = w <= 0.4 ? 4 : w <= 4 ? 3 : w <= 40 ? 2 : w <= 400 ? 1 : 0;
    std::snprintf(format, 10, "%% %0.1ff", decimals / 10.0);
}

void formats_init()
{
    if (idx1 < prj.useinp) zahlen_scale(prj.gri[idx1][0], prj.gri[idx1][1], icx1);
    if (idx2 < prj.useinp) zahlen_scale(prj.gri[idx2][0], prj.gri[idx2][1], icx2);
    if (odx1 < prj.useout) zahlen_scale(prj.gro[odx1][0], prj.gro[odx1][1], ocx1);
}

void zahlen_reset()
{
    for (auto& s : shown) s.clear();
}

void zahlen_erase(int row)
{
    row_text(row, shown[row], LightGray);
    shown[row].clear();
}

void zahlen_anz(int rec)
{
    struct value {
        bool used;
        const char* format;
        float value;
        int colour;
    };
    const value rows[3] = {
        {idx1 < prj.useinp, icx1, idx1 < prj.useinp ? ring[rec][idx1] : 0.f, 15},
        {idx2 < prj.useinp, icx2, idx2 < prj.useinp ? ring[rec][idx2] : 0.f, 5},
        {odx1 < prj.useout, ocx1, odx1 < prj.useout ? out[odx1] : 0.f, 4},
    };
    for (int i = 0; i < 3; ++i) {
        if (!rows[i].used) continue;
        char text[64];
        std::snprintf(text, sizeof text, rows[i].format, static_cast<double>(rows[i].value));
        text[7] = '\0';
        if (shown[i] == text) continue;
        zahlen_erase(i);
        row_text(i, text, rows[i].colour);
        shown[i] = text;
    }
}
