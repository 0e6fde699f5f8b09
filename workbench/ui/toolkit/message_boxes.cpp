#include "message_boxes.h"

#include <string_view>

#include "buttons.h"
#include "colours.h"
#include "fill_area.h"
#include "key_codes.h"
#include "mouse.h"
#include "raster/bgi.h"
#include "sound/sound.h"

namespace {

constexpr int cell = 8;
constexpr int cell_height = 8;
constexpr int line_step = cell_height + 4;

graph_rect rect_of(int x1, int y1, int x2, int y2)
{
    return {static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
            static_cast<int16_t>(y2)};
}

// Presses the button and waits for the release; true if it was released on it.
bool confirm_button(const graph_rect& r, const char* label, int underline)
{
    click_knopf_tast(r, true, true, label, underline);
    if (mouse_release(r)) return true;
    click_knopf_tast(r, false, true, label, underline);
    return false;
}

}  // namespace

int string_test(const char* text, int* lines)
{
    int longest = 0, current = 0;
    *lines = 1;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            ++*lines;
            current = 0;
        } else if (++current > longest) {
            longest = current;
        }
    }
    return longest;
}

void graph_util(int* x, int* y, int* width, int* height, const char* text, saved_area* saved)
{
    using namespace bgi;
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    int lines = 0;
    const int longest = string_test(text, &lines);
    *width = cell * longest + 15;
    if (*width < 120) *width = 120;
    *height = line_step * (lines + 1) + 40;
    if (*x > getmaxx() - *width - 5) *x = getmaxx() - *width - 5;
    if (*x < 5) *x = 5;
    if (*y > getmaxy() - *height - 5) *y = getmaxy() - *height - 5;
    if (*y < 5) *y = 5;

    mhide();
    saved->save(*x, *y, *x + *width, *y + *height);
    clear_ber(*x, *y, *x + *width, *y + *height, GrUtilBack);
    setcolor(GrUtilRand);
    rectangle(*x + 1, *y + 1, *x + *width - 1, *y + *height - 1);
    setcolor(GrUtilText);
    std::string_view rest(text);
    for (int i = 0; i < lines; ++i) {
        const size_t end = rest.find('\n');
        outtextxy(*x + *width / 2, *y + line_step * i + 15, rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
}

void graph_delay(int x, int y, const char* text, int ms)
{
    sound::beep();
    int w, h;
    saved_area saved;
    graph_util(&x, &y, &w, &h, text, &saved);
    mshow();
    int mx, my;
    mouse_taste_within(ms, &mx, &my);
    mhide();
    saved.restore();
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
}

void graph_wait(int x, int y, const char* text)
{
    sound::beep();
    int w, h;
    saved_area saved;
    graph_util(&x, &y, &w, &h, text, &saved);
    const int cx = x + w / 2;
    const graph_rect enter = rect_of(cx - 28, y + h - 25, cx + 28, y + h - 10);
    click_knopf(enter, false, true, "Enter");
    for (;;) {
        int mx, my;
        const int code = mouse_taste(&mx, &my);
        if (code == key::esc) break;
        if (code == key::enter || (code == key::left_button && strictly_inside(enter, mx, my))) {
            if (confirm_button(enter, "Enter", -1)) break;
        }
    }
    saved.restore();
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
}

int graph_frage(int x, int y, const char* text)
{
    int w, h;
    saved_area saved;
    graph_util(&x, &y, &w, &h, text, &saved);
    const int cx = x + w / 2;
    const graph_rect yes = rect_of(cx - 50, y + h - 25, cx - 10, y + h - 10);
    const graph_rect no = rect_of(cx + 10, y + h - 25, cx + 50, y + h - 10);
    click_knopf_tast(yes, false, true, "Yes", 0);
    click_knopf_tast(no, false, true, "No", 0);
    int answer = 0;
    while (answer == 0) {
        int mx, my;
        const int code = key_upper(mouse_taste(&mx, &my));
        const bool click = code == key::left_button;
        if (code == 'Y' || (click && strictly_inside(yes, mx, my))) {
            if (confirm_button(yes, "Yes", 0)) answer = 'Y';
        } else if (code == 'N' || (click && strictly_inside(no, mx, my))) {
            if (confirm_button(no, "No", 0)) answer = 'N';
        }
    }
    saved.restore();
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
    return answer;
}
