#include "selection_lists.h"

#include <cstring>

#include "colours.h"
#include "fill_area.h"
#include "key_codes.h"
#include "mouse.h"
#include "raster/bgi.h"
#include "screen/screen.h"
#include "screen_save.h"
#include "sound/sound.h"

namespace {

constexpr int cell = 8;
constexpr int row_height = 8 + 5;

struct list_box {
    int x, y, width, height;
    int count;

    // Toggles the bar over row j (exclusive-or, so twice removes it).
    void bar_rows(int j) const
    {
        if (j < 0) return;
        for (int py = y + 5 + j * row_height; py < y + 5 + (j + 1) * row_height; ++py)
            bgi::line(x + 4, py, x + width - 4, py);
    }

    bool hit(int mx, int my) const
    {
        return mx > x + 4 && mx < x + width - 4 && my > y + 5 && my < y + count * row_height + 5;
    }

    int row_at(int my) const
    {
        const int j = (my - y - 5) / row_height;
        return j < count ? j : count - 1;
    }
};

void draw_list(const list_box& box, const char* const* texts, bool hot_keys)
{
    using namespace bgi;
    clear_ber(box.x, box.y, box.x + box.width, box.y + box.height, GrSelcBack);
    setcolor(GrSelcRand);
    rectangle(box.x + 1, box.y + 1, box.x + box.width - 1, box.y + box.height - 1);
    setcolor(GrSelcText);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    for (int i = 0; i < box.count; ++i) {
        outtextxy(box.x + box.width / 2, box.y + row_height * i + 7, texts[i]);
        if (hot_keys && texts[i][0] != '\0') {
            const int ly = box.y + (i + 1) * row_height + 3;
            line(box.x + 10, ly, box.x + 10 + textwidth("W"), ly);
        }
    }
    settextjustify(LEFT_TEXT, TOP_TEXT);
}

int hot_key_index(const char* const* texts, int count, int code)
{
    for (int i = 0; i < count; ++i)
        if (texts[i][0] != '\0' && key_upper(static_cast<unsigned char>(texts[i][0])) == code) return i;
    return -1;
}

int graph_select_flg(int x, int y, const char* const* texts, int count, bool hot_keys)
{
    using namespace bgi;
    if (count <= 0) return -1;
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    int longest = 0;
    for (int i = 0; i < count; ++i) {
        const int len = static_cast<int>(std::strlen(texts[i]));
        if (len > longest) longest = len;
    }
    list_box box{x, y, cell * longest + 20, count * row_height + 10, count};
    if (box.x > getmaxx() - box.width - 5) box.x = getmaxx() - box.width - 5;
    if (box.x < 5) box.x = 5;
    if (box.y > getmaxy() - box.height - 5) box.y = getmaxy() - box.height - 5;
    if (box.y < 5) box.y = 5;

    mhide();
    saved_area saved;
    saved.save(box.x, box.y, box.x + box.width, box.y + box.height);
    draw_list(box, texts, hot_keys);

    setwritemode(XOR_PUT);
    setcolor(GrSelcInvs);
    int j = 0;
    box.bar_rows(j);
    bool tracking = false, seen_up = false, done = false;
    mshow();
    while (!done) {
        int mx = 0, my = 0;
        const int code = key_upper(mouse_taste_nostop(&mx, &my));
        int next = j;
        if (code == 0) {
            if (tracking) done = true;
            else seen_up = true;
        } else if (code == key::left_button) {
            if (box.hit(mx, my)) {
                next = box.row_at(my);
                tracking = true;
            } else {
                if (tracking) next = -1;
                if (seen_up) {
                    next = -1;
                    done = true;
                }
            }
        } else if (code == key::enter) {
            done = true;
        } else if (code == key::esc || code == key::right_button) {
            next = -1;
            done = true;
        } else if (code == key::up) {
            next = j <= 0 ? count - 1 : j - 1;
        } else if (code == key::down) {
            next = j >= count - 1 ? 0 : j + 1;
        } else {
            const int hit = hot_keys ? hot_key_index(texts, count, code) : -1;
            if (hit >= 0) {
                next = hit;
                done = true;
            } else {
                sound::beep();
            }
        }
        if (next != j) {
            mhide();
            box.bar_rows(j);
            box.bar_rows(next);
            j = next;
            mshow();
        }
        // A held button is reported at every poll, so every poll waits (for
        // the pointer to move or the button to come up).
        if (!done) screen::wait_input(code == key::left_button ? button_wait_ms() : event_wait_ms);
    }
    mhide();
    setwritemode(COPY_PUT);
    mpress(screen::LEFT_BUTTON);
    mpress(screen::RIGHT_BUTTON);
    saved.restore();
    return j;
}

}  // namespace

int graph_select(int x, int y, const char* const* texts, int count)
{
    return graph_select_flg(x, y, texts, count, false);
}

int graph_select_tast(int x, int y, const char* const* texts, int count)
{
    return graph_select_flg(x, y, texts, count, true);
}
