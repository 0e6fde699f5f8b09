#include "line_editor.h"

#include <cstring>
#include <string>

#include "colours.h"
#include "fill_area.h"
#include "key_codes.h"
#include "mouse.h"
#include "raster/bgi.h"
#include "screen/screen.h"
#include "sound/sound.h"

namespace {

constexpr int cell = 8;
constexpr int cell_height = 8;
// The cursor changes every 200 ms.
constexpr int blink_ms = 200;

// A caller may centre its text vertically on y; the field's box follows.
bool text_vcentred()
{
    return gfx::screen().drawing_state().vjust == bgi::VCENTER_TEXT;
}

struct field {
    int x, y, length;
    int bx1, by1, bx2, by2;
    // The pointer is in screen coordinates, the field in the viewport's.
    int left, top;

    bool inside(int mx, int my) const
    {
        mx -= left;
        my -= top;
        return mx > bx1 && mx < bx2 && my > by1 && my < by2;
    }

    graph_rect on_screen() const
    {
        return {static_cast<int16_t>(bx1 + left), static_cast<int16_t>(by1 + top),
                static_cast<int16_t>(bx2 + left), static_cast<int16_t>(by2 + top)};
    }

    void draw(const std::string& text, int colour) const
    {
        bgi::setcolor(colour);
        bgi::outtextxy(x, y, text);
    }

    void clear() const
    {
        clear_ber(bx1, by1, bx2, by2, GrEingBack);
    }

    void cursor(int pos, int colour) const
    {
        bgi::setcolor(colour);
        const int cy = y + cell_height - 1;
        bgi::line(x + pos * cell, cy, x + (pos + 1) * cell - 2, cy);
    }
};

void wait_button_up()
{
    int x, y;
    while (MouseFlg && (mpos(&x, &y) & 1)) screen::wait_input(event_wait_ms);
}

// Waits for input while blinking the cursor; 22 counts as Esc.
int blink_wait(const field& f, int pos, int* mx, int* my)
{
    bool shown = false;
    mshow();
    for (;;) {
        if (const int code = mouse_taste_within(blink_ms, mx, my)) {
            mhide();
            if (shown) f.cursor(pos, GrEingBack);
            return code == key::right_button ? key::esc : code;
        }
        mhide();
        shown = !shown;
        f.cursor(pos, shown ? GrEingTast : GrEingBack);
        mshow();
    }
}

size_t trimmed_length(const std::string& s)
{
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return n;
}

// A character may become the first one if the filter allows it there or it is a blank.
bool may_lead(eing_filter filter, char c)
{
    return c == ' ' || filter(static_cast<unsigned char>(c), 0);
}

}  // namespace

bool is_print(int ch, int)
{
    ch &= 0xFF;
    return ch >= 32 && ch <= 126;
}

bool is_name(int ch, int pos)
{
    ch &= 0xFF;
    const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    if (pos == 0) return letter;
    return letter || (ch >= '0' && ch <= '9') || ch == '_';
}

bool is_zahl(int ch, int pos)
{
    ch &= 0xFF;
    const bool digit = ch >= '0' && ch <= '9';
    if (pos == 0) return digit || ch == '.' || ch == '+' || ch == '-';
    return digit || ch == '.';
}

int zeilen_eing_util(int x, int y, char* buffer, int length, eing_filter filter)
{
    if (length < 1) return key::esc;
    if (static_cast<int>(std::strlen(buffer)) > length) buffer[length] = '\0';
    const std::string start = buffer;
    std::string text = start;
    const gfx::ViewPort vp = bgi::getviewsettings();
    field f{x, y, length, x - 2, y - 2, x + length * cell, y + cell_height, vp.left, vp.top};
    if (text_vcentred()) {
        f.by1 = y - cell_height / 2 - 2;
        f.by2 = y + cell_height / 2;
    }

    for (;;) {
        int code, mx = 0, my = 0;
        std::string shown;
        if (start.empty()) {
            f.clear();
            code = key::backspace;
        } else {
            f.draw(text, GrEingMark);
            shown = text;
            code = mouse_taste(&mx, &my);
            if (code == key::right_button) code = key::esc;
            if (code == key::enter || code == key::esc) return code;
        }

        int pos = static_cast<int>(text.size());
        if (code >= 32 && code <= 126) {
            text.clear();
            pos = 0;
        }
        text.resize(length, ' ');
        bool skip = false;
        if (code == key::left_button && f.inside(mx, my)) {
            pos = (mx - f.left - x) / cell;
            if (pos < 0) pos = 0;
            if (pos > length - 1) pos = length - 1;
            skip = true;
        }
        wait_button_up();

        bool first = true;
        for (;;) {
            if (first || text != shown) {
                mhide();
                f.draw(shown, GrEingBack);
                f.draw(text, GrEingTast);
                shown = text;
            }
            if (!first) code = blink_wait(f, pos, &mx, &my);
            first = false;
            if (skip) {
                skip = false;
                continue;
            }
            if (code == key::left_button) {
                // A click on the field confirms it; anywhere else it is ignored.
                if (!f.inside(mx, my)) {
                    // Held down, the button would be reported at every poll.
                    wait_button_up();
                    continue;
                }
                if (!mouse_release(f.on_screen())) continue;
                code = key::enter;
            }
            if (code == key::enter) {
                if (trimmed_length(text) > 0) break;
                text.assign(length, ' ');
                pos = 0;
                sound::beep();
            } else if (code == key::esc) {
                break;
            } else if (code == key::backspace) {
                if (pos > 0) {
                    if (pos == 1 && length > 1 && !may_lead(filter, text[1])) {
                        sound::beep();
                    } else {
                        text.erase(pos - 1, 1);
                        text.push_back(' ');
                        --pos;
                    }
                }
            } else if (code == key::del) {
                if (pos < length) {
                    if (pos == 0 && length > 1 && !may_lead(filter, text[1])) {
                        sound::beep();
                    } else {
                        text.erase(pos, 1);
                        text.push_back(' ');
                    }
                }
            } else if (code == key::left) {
                if (pos > 0) --pos;
            } else if (code == key::home) {
                pos = 0;
            } else if (code == key::right) {
                if (pos < length) ++pos;
            } else if (code == key::end) {
                pos = static_cast<int>(trimmed_length(text));
            } else if (code < 256 && pos < length && filter(code, pos)) {
                text.insert(text.begin() + pos, static_cast<char>(code));
                text.pop_back();
                ++pos;
            } else {
                sound::beep();
            }
        }
        if (code == key::esc) {
            mhide();
            f.draw(shown, GrEingBack);
            text = start;
            if (start.empty()) {
                std::strcpy(buffer, "");
                return key::esc;
            }
            continue;
        }
        text.resize(trimmed_length(text));
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return key::enter;
    }
}

int zeilen_eing_graphik(int x, int y, char* buffer, int length)
{
    return zeilen_eing_util(x, y, buffer, length, is_print);
}

int zeilen_eing_name(int x, int y, char* buffer, int length)
{
    return zeilen_eing_util(x, y, buffer, length, is_name);
}

int zeilen_eing_zahl(int x, int y, char* buffer, int length)
{
    return zeilen_eing_util(x, y, buffer, length, is_zahl);
}
