#include "buttons.h"

#include <cstring>
#include <string>

#include "colours.h"
#include "fill_area.h"
#include "raster/bgi.h"

namespace {

// Fixed palette indexes of the button look.
constexpr int pressed_face = 10;
constexpr int shadow = 13;
constexpr int frame = 15;
// Labels are short; the underline string is built only within this.
constexpr size_t max_label = 20;

void click_knopf_allg(const graph_rect& r, bool pressed, bool enabled, const char* label, int underline)
{
    using namespace bgi;
    const int x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2;
    const size_t len = std::strlen(label);
    std::string marks;
    if (underline >= 0 && static_cast<size_t>(underline) < len && len <= max_label) {
        marks.assign(len, ' ');
        marks[underline] = '_';
    }

    clear_ber(x1, y1, x2, y2, pressed ? pressed_face : LightGray);
    setcolor(frame);
    rectangle(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
    if (GrMonoChrom) {
        setcolor(White);
        rectangle(x1 - 2, y1 - 2, x2, y2);
    }

    setcolor(shadow);
    if (!pressed) {
        line(x1, y2, x2, y2);
        line(x1, y2 + 1, x2 + 1, y2 + 1);
        line(x2, y1, x2, y2);
        line(x2 + 1, y1, x2 + 1, y2 + 1);
    } else if (!GrMonoChrom) {
        line(x1, y1, x2, y1);
        line(x1 - 1, y1 - 1, x2, y1 - 1);
        line(x1, y1, x1, y2);
        line(x1 - 1, y1 - 1, x1 - 1, y2);
    }

    const int cx = x1 + (x2 - x1) / 2;
    const int cy = y1 + (y2 - y1) / 2;
    outtextxy(cx - 1, cy + 1, label);
    outtextxy(cx - 1, cy + 3, marks);

    setcolor(!enabled ? LightGray : pressed ? White : 15);
    if (!(GrMonoChrom && enabled && !pressed)) {
        outtextxy(cx - 2, cy, label);
        outtextxy(cx - 2, cy + 2, marks);
    }
    settextjustify(LEFT_TEXT, TOP_TEXT);
}

void centred_default_font()
{
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
}

}  // namespace

void click_knopf(const graph_rect& r, bool pressed, bool enabled, const char* label)
{
    centred_default_font();
    click_knopf_allg(r, pressed, enabled, label, -1);
}

void click_knopf_tast(const graph_rect& r, bool pressed, bool enabled, const char* label, int underline)
{
    centred_default_font();
    click_knopf_allg(r, pressed, enabled, label, underline);
}
