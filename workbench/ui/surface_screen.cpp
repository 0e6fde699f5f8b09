// The control surface screen: the selectors, the constants of the other
// inputs, the cursor's read-out and the map, and the input loop.
#include "surface_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "buttons.h"
#include "clock/clock.h"
#include "colours.h"
#include "control_surface.h"
#include "curve_generator.h"
#include "fill_area.h"
#include "key_codes.h"
#include "monitoring_parts.h"
#include "mouse.h"
#include "raster/bgi.h"
#include "screen/screen.h"
#include "screen_layout.h"
#include "selection_lists.h"
#include "simulation.h"
#include "sound/sound.h"
#include "surface_map.h"

int16_t zdx = 0, xdx = 0, ydx = 1;

namespace {

const graph_rect btz{13, 14, 154, 34}, btx{13, 40, 154, 60}, bty{13, 66, 154, 86};
const graph_rect kon{13, 100, 154, 120};
constexpr int zeile = 12;         // a text row of the side panels
constexpr int text_farbe = 5;
// Arrow keys move the cursor this far, or one pixel after a pause.
constexpr int schritt = 4;
constexpr int pause_ms = 150;

struct screen_state {
    graph_rect kpl{};   // the constants of the other inputs
    graph_rect anz{};   // the cursor's read-out
    graph_rect kb{};    // the map's panel
    graph_rect map{};
    int cx = 0, cy = 0;  // the cursor, a pixel of the map
    int64_t last_move = 0;
};

void small_text()
{
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
}

int other_inputs() { return std::max(0, prj.useinp - 2); }

// The constants the other inputs stand at (a curve at its minimum, where
// a run starts).
void constants(float* inputs)
{
    for (int i = 0; i < MAX_INPUTS; ++i) inputs[i] = simmin[i];
}

void selector(const graph_rect& r, char letter, const char* name, bool pressed)
{
    char label[24];
    std::snprintf(label, sizeof label, "%c: %s", letter, name);
    click_knopf_tast(r, pressed, true, label, 0);
}

void selectors()
{
    selector(btz, 'Z', prj.ausg_name[zdx], false);
    selector(btx, 'X', prj.eing_name[xdx], false);
    selector(bty, 'Y', prj.eing_name[ydx], false);
}

void print_value(int x, int y, double value, double lo, double hi)
{
    char format[10], text[64];
    zahlen_scale(lo, hi, format);
    std::snprintf(text, sizeof text, format, value);
    bgi::outtextxy(x, y, text);
}

void constants_panel(const screen_state& s)
{
    using namespace bgi;
    click_knopf(s.kpl, false, false, "");
    small_text();
    setcolor(text_farbe);
    int y = s.kpl.y1 + 5;
    if (other_inputs() == 0) outtextxy(s.kpl.x1 + 6, y, "-none-");
    for (int i = 0; i < prj.useinp; ++i) {
        if (i == xdx || i == ydx) continue;
        outtextxy(s.kpl.x1 + 6, y, prj.eing_name[i]);
        print_value(s.kpl.x1 + 80, y, simmin[i], prj.gri[i][0], prj.gri[i][1]);
        y += zeile;
    }
}

// The map coordinates of the cursor pixel.
float cursor_x(const screen_state& s)
{
    return surface_coord(prj.gri[xdx][0], prj.gri[xdx][1], s.cx - s.map.x1, s.map.x2 - s.map.x1 + 1);
}

float cursor_y(const screen_state& s)
{
    return surface_coord(prj.gri[ydx][0], prj.gri[ydx][1], s.map.y2 - s.cy, s.map.y2 - s.map.y1 + 1);
}

// x, y and the value under the cursor, and the rules concluding the output
// that fire there with their firing strengths.
void readout(const screen_state& s)
{
    using namespace bgi;
    const graph_rect& r = s.anz;
    clear_ber(r.x1 + 2, r.y1 + 2, r.x2 - 2, r.y2 - 2, LightGray);
    float point[MAX_INPUTS];
    constants(point);
    point[xdx] = cursor_x(s);
    point[ydx] = cursor_y(s);
    const float value = surface_value(zdx, point);
    small_text();
    setcolor(text_farbe);
    const int x = r.x1 + 6, vx = r.x1 + 24;
    int y = r.y1 + 5;
    outtextxy(x, y, "X");
    print_value(vx, y, point[xdx], prj.gri[xdx][0], prj.gri[xdx][1]);
    y += zeile;
    outtextxy(x, y, "Y");
    print_value(vx, y, point[ydx], prj.gri[ydx][0], prj.gri[ydx][1]);
    y += zeile;
    outtextxy(x, y, "Z");
    if (std::isnan(value))
        outtextxy(vx, y, " undef");
    else
        print_value(vx, y, value, prj.gro[zdx][0], prj.gro[zdx][1]);
    y += zeile + zeile / 2;
    for (const regel_zeile& line : flaeche_regeln(zdx, (r.y2 - 4 - y) / zeile)) {
        outtextxy(x, y, line.rule);
        outtextxy(x + 46, y, line.term);
        settextjustify(RIGHT_TEXT, TOP_TEXT);
        outtextxy(r.x2 - 6, y, line.strength);
        settextjustify(LEFT_TEXT, TOP_TEXT);
        y += zeile;
    }
}

// A dotted cross over the map, drawn in exclusive-or so that drawing it
// again removes it.
void cursor(const screen_state& s)
{
    using namespace bgi;
    setwritemode(XOR_PUT);
    setlinestyle(DOTTED_LINE, 0, 1);
    setcolor(15);
    line(s.map.x1, s.cy, s.map.x2, s.cy);
    line(s.cx, s.map.y1, s.cx, s.map.y2);
    setlinestyle(SOLID_LINE, 0, 1);
    setwritemode(COPY_PUT);
}

void move_cursor(screen_state& s, int x, int y)
{
    x = std::clamp<int>(x, s.map.x1, s.map.x2);
    y = std::clamp<int>(y, s.map.y1, s.map.y2);
    if (x == s.cx && y == s.cy) return;
    cursor(s);
    s.cx = x;
    s.cy = y;
    cursor(s);
    readout(s);
}

void map_again(screen_state& s)
{
    float inputs[MAX_INPUTS];
    constants(inputs);
    karte_zeichnen(s.kb, zdx, xdx, ydx, inputs);
    cursor(s);
    readout(s);
}

void draw_layout(screen_state& s)
{
    bild_rahmen();
    selectors();
    click_knopf_tast(kon, false, true, "Constants", 0);
    constants_panel(s);
    click_knopf(s.anz, false, false, "");
    map_again(s);
}

void wait_release()
{
    int x = 0, y = 0;
    while (MouseFlg && (mpos(&x, &y) & 1)) screen::wait_input(event_wait_ms);
}

// Z, X, Y: the variable of a selector from its list. An input already on the
// other axis changes places with the one chosen away.
bool select_variable(int which)
{
    const graph_rect& r = which == 'Z' ? btz : which == 'X' ? btx : bty;
    int16_t& index = which == 'Z' ? zdx : which == 'X' ? xdx : ydx;
    const bool input = which != 'Z';
    const int n = input ? prj.useinp : prj.useout;
    const char* texts[MAX_INPUTS];
    for (int i = 0; i < n; ++i) texts[i] = input ? prj.eing_name[i] : prj.ausg_name[i];
    selector(r, static_cast<char>(which), texts[index], true);
    wait_release();
    const int choice = graph_select(r.x1 - 2, r.y2 + 2, texts, n);
    const bool changed = choice >= 0 && choice != index;
    if (changed) {
        int16_t& other = which == 'X' ? ydx : xdx;
        if (input && choice == other) other = index;
        index = static_cast<int16_t>(choice);
    }
    selectors();
    return changed;
}

void curve_generator()
{
    click_knopf_tast(kon, true, true, "Constants", 0);
    if (mouse_release(kon)) simul_data(120, 50);
    click_knopf_tast(kon, false, true, "Constants", 0);
}

// A left click as the key of the button it hit; in the map it takes the
// cursor along while the button is held.
int click_command(screen_state& s, int x, int y)
{
    const struct {
        const graph_rect* r;
        int key;
    } targets[] = {{&btz, 'Z'}, {&btx, 'X'}, {&bty, 'Y'}, {&kon, 'C'}};
    for (const auto& t : targets)
        if (strictly_inside(*t.r, x, y)) return t.key;
    const graph_rect& m = s.map;
    if (x >= m.x1 && x <= m.x2 && y >= m.y1 && y <= m.y2) {
        move_cursor(s, x, y);
        while (mpos(&x, &y) & 1) {
            move_cursor(s, x, y);
            screen::wait_input(event_wait_ms);
        }
        return 0;
    }
    wait_release();
    return 0;
}

void arrow(screen_state& s, int dx, int dy)
{
    const int64_t now = clk::now_ms();
    const int step = now - s.last_move >= pause_ms ? 1 : schritt;
    s.last_move = now;
    move_cursor(s, s.cx + dx * step, s.cy + dy * step);
}

}  // namespace

std::vector<regel_zeile> flaeche_regeln(int output, int rows)
{
    std::vector<regel_zeile> lines;
    int firing = 0;
    for (int j = 0; j < prj.userule; ++j)
        firing += prj.usebase[j][MAX_INPUTS + output] >= 0 && prj.regelakt[j] > 0;
    for (int j = 0; j < prj.userule && static_cast<int>(lines.size()) < rows; ++j) {
        const int term = prj.usebase[j][MAX_INPUTS + output];
        if (term < 0 || !(prj.regelakt[j] > 0)) continue;
        regel_zeile line;
        if (static_cast<int>(lines.size()) == rows - 1 && firing > rows) {
            std::snprintf(line.rule, sizeof line.rule, "... %d more", firing - rows + 1);
            lines.push_back(line);
            break;
        }
        std::snprintf(line.rule, sizeof line.rule, "Rule_%02d", j + 1);
        std::snprintf(line.term, sizeof line.term, "%s", prj.ausg_mbf[output][term]);
        std::snprintf(line.strength, sizeof line.strength, "%5.3f", 2.0 * prj.regelakt[j]);
        lines.push_back(line);
    }
    return lines;
}

graph_rect flaeche_panel()
{
    return {171, 14, 626, static_cast<int16_t>(YMAX - 15)};
}

void flaeche_reset()
{
    zdx = 0;
    xdx = 0;
    ydx = 1;
}

void menue_flaeche()
{
    if (zdx < 0 || zdx >= prj.useout) zdx = 0;
    if (xdx < 0 || xdx >= prj.useinp || ydx < 0 || ydx >= prj.useinp || xdx == ydx) {
        xdx = 0;
        ydx = 1;
    }
    screen_state s;
    s.kpl = {13, 126, 154, static_cast<int16_t>(126 + std::max(1, other_inputs()) * zeile + 8)};
    s.anz = {13, static_cast<int16_t>(s.kpl.y2 + 10), 154, static_cast<int16_t>(YMAX - 15)};
    s.kb = flaeche_panel();
    s.map = karte_rect(s.kb);
    s.cx = (s.map.x1 + s.map.x2) / 2;
    s.cy = (s.map.y1 + s.map.y2) / 2;
    draw_layout(s);
    for (;;) {
        int x = 0, y = 0;
        int code = mouse_taste(&x, &y);
        if (code < 256) code = key_upper(code);
        if (code == key::esc || code == key::right_button) break;
        if (code == key::left_button) code = click_command(s, x, y);
        mhide();
        switch (code) {
        case 'Z':
        case 'X':
        case 'Y':
            if (select_variable(code)) {
                constants_panel(s);
                map_again(s);
            }
            break;
        case 'C':
            curve_generator();
            constants_panel(s);
            map_again(s);
            break;
        case key::left: arrow(s, -1, 0); break;
        case key::right: arrow(s, 1, 0); break;
        case key::up: arrow(s, 0, -1); break;
        case key::down: arrow(s, 0, 1); break;
        case 0: break;
        default: sound::beep(); break;
        }
    }
    mhide();
}
