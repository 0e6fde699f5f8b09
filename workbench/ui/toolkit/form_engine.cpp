#include "form_engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "buttons.h"
#include "clock/clock.h"
#include "colours.h"
#include "fill_area.h"
#include "key_codes.h"
#include "line_editor.h"
#include "mouse.h"
#include "raster/bgi.h"
#include "screen_save.h"
#include "selection_lists.h"
#include "sound/sound.h"

namespace {

constexpr int cell = 8;
constexpr int field_pattern = 0x1111;
// The largest field the engine edits; wider fields are edited this wide.
constexpr int max_field = 80;

struct form {
    int x1, y1, x2, y2;

    void clip() const { bgi::setviewport(x1, y1, x2, y2, true); }
};

bool in_field_box(int x, int y, int width, int px, int py)
{
    return px >= x - 3 && px <= x + width * cell + 1 && py >= y - 3 && py <= y + 9;
}

char hot_key_of(const menue_item* item)
{
    switch (item->kind) {
    case 'F': return static_cast<const menue_float*>(item)->hot;
    case 'I': return static_cast<const menue_int*>(item)->hot;
    case 'S': return static_cast<const menue_string*>(item)->hot;
    case 'M': return static_cast<const menue_choice*>(item)->hot;
    case 'T': return static_cast<const menue_button*>(item)->hot;
    default: return 0;
    }
}

template <typename Field>
bool hit_field(const menue_item* item, int px, int py)
{
    auto* f = static_cast<const Field*>(item);
    return in_field_box(f->x, f->y, f->width, px, py);
}

// The item a click at (px, py) in form coordinates stands for, as its hot key.
int click_target(menue_item* const* items, int count, int px, int py, int code)
{
    for (int i = 0; i < count; ++i) {
        const menue_item* item = items[i];
        bool hit = false;
        switch (item->kind) {
        case 'F': hit = hit_field<menue_float>(item, px, py); break;
        case 'I': hit = hit_field<menue_int>(item, px, py); break;
        case 'S': hit = hit_field<menue_string>(item, px, py); break;
        case 'M': hit = hit_field<menue_choice>(item, px, py); break;
        case 'T': {
            auto* b = static_cast<const menue_button*>(item);
            hit = px > b->x1 && px < b->x2 && py > b->y1 && py < b->y2;
            break;
        }
        default: break;
        }
        if (hit) code = static_cast<unsigned char>(hot_key_of(item));
    }
    return code;
}

void draw_item(const menue_item* item)
{
    using namespace bgi;
    char text[64];
    switch (item->kind) {
    case 'F': {
        auto* f = static_cast<const menue_float*>(item);
        std::snprintf(text, sizeof text, "%f", static_cast<double>(*f->value));
        graph_menue_txt(f->x, f->y, f->width, text);
        break;
    }
    case 'I': {
        auto* f = static_cast<const menue_int*>(item);
        std::snprintf(text, sizeof text, "%d", *f->value);
        graph_menue_txt(f->x, f->y, f->width, text);
        break;
    }
    case 'S': {
        auto* f = static_cast<const menue_string*>(item);
        graph_menue_txt(f->x, f->y, f->width, f->buffer);
        break;
    }
    case 'M': {
        auto* f = static_cast<const menue_choice*>(item);
        const bool valid = *f->index >= 0 && *f->index < f->count;
        graph_menue_txt(f->x, f->y, f->width, valid ? f->texts[*f->index] : "");
        break;
    }
    case 'L': {
        auto* l = static_cast<const menue_line*>(item);
        setcolor(GrMenueRand);
        line(l->x1, l->y1, l->x2, l->y2);
        break;
    }
    case 'T': {
        auto* b = static_cast<const menue_button*>(item);
        click_knopf_tast({b->x1, b->y1, b->x2, b->y2}, false, true, b->label, b->underline - 1);
        break;
    }
    case 'X': {
        auto* l = static_cast<const menue_label*>(item);
        setcolor(GrMenueText);
        outtextxy(l->x, l->y, l->text);
        if (l->underline >= 1)
            line(l->x + (l->underline - 1) * cell - 1, l->y + 9, l->x + l->underline * cell - 1, l->y + 9);
        break;
    }
    default: break;
    }
}

void refresh_text(menue_item* item)
{
    auto* a = static_cast<menue_refresh*>(item);
    if (a->flag == nullptr || *a->flag == 0) return;
    *a->flag = 0;
    clear_ber(a->x, a->y, a->x + a->width * cell, a->y + 8, GrMenueBack);
    bgi::setcolor(GrMenueMark);
    bgi::outtextxy(a->x, a->y, a->text);
}

// Edits a field until its check accepts an entry ended with Enter; false on Esc.
template <typename Accept>
bool edit_field(int x, int y, int width, int (*editor)(int, int, char*, int), Accept accept)
{
    if (width > max_field) width = max_field;
    char buffer[max_field + 1];
    for (;;) {
        buffer[0] = '\0';
        if (editor(x, y, buffer, width) == key::esc) return false;
        if (accept(buffer)) {
            clk::sleep_ms(50);
            return true;
        }
        sound::beep();
    }
}

int16_t to_int16(const char* text)
{
    const long v = std::strtol(text, nullptr, 10);
    return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

// Acts on one item whose hot key was given; returns the new key code.
int act(menue_item* item, const form& f, int code, bool* redraw_all)
{
    switch (item->kind) {
    case 'F': {
        auto* it = static_cast<menue_float*>(item);
        edit_field(it->x, it->y, it->width, zeilen_eing_zahl, [it](const char* t) {
            const float v = std::strtof(t, nullptr);
            if (it->check && !it->check(v)) return false;
            *it->value = v;
            return true;
        });
        return code;
    }
    case 'I': {
        auto* it = static_cast<menue_int*>(item);
        edit_field(it->x, it->y, it->width, zeilen_eing_zahl, [it](const char* t) {
            const int16_t v = to_int16(t);
            if (it->check && !it->check(v)) return false;
            *it->value = v;
            return true;
        });
        return code;
    }
    case 'S': {
        auto* it = static_cast<menue_string*>(item);
        edit_field(it->x, it->y, it->width, zeilen_eing_graphik, [it](const char* t) {
            if (it->check && !it->check(t)) return false;
            std::strncpy(it->buffer, t, it->width);
            it->buffer[it->width] = '\0';
            return true;
        });
        return code;
    }
    case 'M': {
        auto* it = static_cast<menue_choice*>(item);
        const int j = [&] {
            const gfx::WholeScreen list;
            return graph_select(f.x1 + it->x - 11, f.y1 + it->y + 12, it->texts, it->count);
        }();
        if (j >= 0) {
            *it->index = static_cast<int16_t>(j);
            draw_item(it);
            if (it->change) it->change(static_cast<int16_t>(j));
            *redraw_all = true;
        }
        return code;
    }
    case 'T': {
        auto* it = static_cast<menue_button*>(item);
        click_knopf_tast({it->x1, it->y1, it->x2, it->y2}, true, true, it->label, it->underline - 1);
        const gfx::WholeScreen whole;
        const graph_rect on_screen{static_cast<int16_t>(f.x1 + it->x1), static_cast<int16_t>(f.y1 + it->y1),
                                   static_cast<int16_t>(f.x1 + it->x2), static_cast<int16_t>(f.y1 + it->y2)};
        return mouse_release(on_screen) && it->action ? it->action(code) : code;
    }
    default: return code;
    }
}

// Draws the form and edits its items until Enter or Esc; the key that ended
// it. The caller's drawing state is kept.
int run_form(const form& f, menue_item* const* items, int count)
{
    using namespace bgi;
    const gfx::SavedDrawing keep;
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    clear_ber(f.x1, f.y1, f.x2, f.y2, GrMenueBack);
    setcolor(GrMenueRand);
    rectangle(f.x1 + 2, f.y1 + 2, f.x2 - 2, f.y2 - 2);

    int key = 0;
    bool first = true, redraw_all = false;
    int acted = -1;
    while (key != key::enter && key != key::esc) {
        f.clip();
        for (int i = 0; i < count; ++i) {
            if (items[i]->kind == 'A') refresh_text(items[i]);
            setcolor(GrMenueText);
            if (first || redraw_all || i == acted) draw_item(items[i]);
        }
        first = redraw_all = false;
        acted = -1;

        int mx, my;
        int code = key_upper(mouse_taste(&mx, &my));
        if (code == key::right_button) code = key::esc;
        if (code == key::left_button) code = click_target(items, count, mx - f.x1, my - f.y1, code);
        key = code;
        for (int i = 0; i < count; ++i) {
            const char hot = hot_key_of(items[i]);
            if (hot == 0 || static_cast<unsigned char>(hot) != code) continue;
            acted = i;
            key = act(items[i], f, code, &redraw_all);
        }
    }
    return key;
}

}  // namespace

void graph_menue_txt(int x, int y, int width, const char* text)
{
    using namespace bgi;
    clear_ber(x, y, x + width * cell, y + 8, GrMenueBack);
    setcolor(GrMenueMark);
    outtextxy(x, y, std::string(text).substr(0, width > 0 ? width : 0));
    setcolor(LightGray);
    setlinestyle(USERBIT_LINE, field_pattern, NORM_WIDTH);
    rectangle(x - 3, y - 3, x + width * cell + 1, y + 9);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

int graph_menue(int x1, int y1, int x2, int y2, menue_item* const* items, int count)
{
    mhide();
    saved_area saved;
    saved.save(x1, y1, x2, y2);
    const int key = run_form({x1, y1, x2, y2}, items, count);
    saved.restore();
    return key;
}
