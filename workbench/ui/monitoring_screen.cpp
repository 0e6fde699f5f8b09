// The monitoring screen: its layout, the selectors, and the input loop that
// samples while running and walks the history while stopped.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "buttons.h"
#include "clock/clock.h"
#include "colours.h"
#include "diagram.h"
#include "input_boxes.h"
#include "input_source.h"
#include "key_codes.h"
#include "monitoring.h"
#include "monitoring_parts.h"
#include "mouse.h"
#include "raster/bgi.h"
#include "rule_editor.h"
#include "screen/screen.h"
#include "screen_layout.h"
#include "selection_lists.h"
#include "sound/sound.h"
#include "timer_tick.h"

namespace {

// Runs the monitoring screen from layout to clean-up. menue_beobachten sets the diagram geometry,
// draws everything, tests the input once and hooks the timer; its loop then samples while running
// and turns keys and clicks into the same command letters for one switch. Stopping unhooks the
// timer and hands the ring to the history routines, with screen_state carrying the bar positions,
// the history's limits and the cursor between the commands. The shown variables and rule are
// globals, so they outlast the screen.
const char* const empty_name = "-empty-";

// end_column is the column after the last sample, so cursor may reach end_column - 1 at most. xk
// is valid for the shown output only after restore_balken.
struct screen_state {
    int16_t xk[MAX_MBF] = {};
    bool running = true;
    int start = 0, end_column = 0, cursor = 0;
    int64_t cursor_moved_ms = -1000000;  // when the history cursor last moved
};

const char* input_name(int i) { return i < prj.useinp ? prj.eing_name[i] : empty_name; }
const char* output_name(int o) { return o < prj.useout ? prj.ausg_name[o] : empty_name; }

void show_rule()
{
    if (prj.userule == 0) return;
    // The project may have fewer rules than when rgx was last set.
    if (rgx >= prj.userule) rgx = 0;
    graph_regeln(rgx, 0);
}

void draw_layout(screen_state& s)
{
    using namespace bgi;
    bild_rahmen();
    graph_einaus();
    show_rule();
    click_knopf_tast(reg, false, true, "Rule", 1);
    click_knopf_tast(stp, false, true, "Stop", 0);
    formats_init();
    click_knopf(bt1, false, true, input_name(idx1));
    click_knopf(bt2, false, true, input_name(idx2));
    click_knopf(bt3, false, true, output_name(odx1));
    click_knopf(bza, false, false, "");
    click_knopf(fb, false, false, "");
    click_knopf(dg, false, false, "");
    dreieck(bt1, LightGray);
    dreieck(bt2, 5);
    dreieck(bt3, 4);
    setcolor(5);
    rectangle(X0 - 9, dg.y1 + 10, X0 + XLEN + 9, dg.y2 - 10);
    zeit_raster();
    // Fills s.xk, which the first sampling step needs for its bars.
    restore_balken(odx1, s.xk);
    zahlen_reset();
}

// A dialog's time does not count as lateness.
void dialog_done()
{
    ovcnt = 0;
    // From 0 the next step only counts loop up to 1, and the step after it takes a new start time,
    // so no measured window spans the dialog.
    loop = 0;
}

void wait_release()
{
    // Lets the press that opened a list or box end before that dialog reads the mouse.
    int x = 0, y = 0;
    while (MouseFlg && (mpos(&x, &y) & 1)) screen::wait_input(event_wait_ms);
}

// Stopped before the first sample, there is no history to walk.
bool has_history(const screen_state& s) { return !s.running && s.end_column > X0 - 7; }

// Stopped: the history again from the ring and the sample under the cursor.
void history_again(screen_state& s)
{
    if (s.running) return;
    history_init(&s.start, &s.end_column);
    if (!has_history(s)) return;
    // After 30 samples end_column is X0 + 23, so a cursor too far right lands on X0 + 22, which is
    // record 29.
    s.cursor = std::clamp(s.cursor, X0 - 7, s.end_column - 1);
    history_draw(s.start, s.cursor, -1, s.xk);
}

// W, B, R: the variable of a row of the value panel (0 first input, 1 second, 2 output).
void select_variable(screen_state& s, int row)
{
    const graph_rect& r = row == 0 ? bt1 : row == 1 ? bt2 : bt3;
    int16_t& index = row == 0 ? idx1 : row == 1 ? idx2 : odx1;
    const bool input = row < 2;
    const int n = input ? prj.useinp : prj.useout;
    const char* texts[MAX_INPUTS + 1];
    for (int i = 0; i < n; ++i) texts[i] = input ? input_name(i) : output_name(i);
    // This entry has index n, so choosing it stores the number of variables, the value that means
    // empty.
    texts[n] = empty_name;
    click_knopf(r, true, true, input ? input_name(index) : output_name(index));
    wait_release();
    const int choice = graph_select(r.x1 - 2, r.y2 + 2, texts, n + 1);
    if (choice >= 0) index = static_cast<int16_t>(choice);
    FlgInit = 1;
    formats_init();
    zahlen_erase(row);
    // Another output has other functions, so xk must be computed again before any bars are drawn.
    if (!input) restore_balken(odx1, s.xk);
    if (!s.running) {
        history_again(s);
    } else if (!input) {
        // Shows the bars from the latest outputs at once instead of waiting for the next sample.
        bars_show(out, s.xk);
    }
    click_knopf(r, false, true, input ? input_name(index) : output_name(index));
    dialog_done();
}

void select_rule(screen_state& s, int rule)
{
    rgx = static_cast<int16_t>(rule);
    show_rule();
    // The stacks keep their heights, but the selected rule's segment has its own fill, so the bars
    // are drawn again.
    if (odx1 < prj.useout) balken_anzeige(odx1, rgx, s.xk);
}

void rule_number(screen_state& s)
{
    click_knopf_tast(reg, true, true, "Rule", 1);
    wait_release();
    char text[3] = "";
    if (graph_eingzahl(reg.x1 - 2, reg.y2 + 2, "Number:", text, 2) == key::enter) {
        // Rules count from 1 on the screen and from 0 in rgx: typing 5 selects index 4. Empty text
        // gives 0 and ends in the beep.
        const int n = std::atoi(text);
        if (n >= 1 && n <= prj.userule)
            select_rule(s, n - 1);
        else
            sound::beep();
    }
    clk::sleep_ms(50);
    click_knopf_tast(reg, false, true, "Rule", 1);
    dialog_done();
}

// The rules that conclude function k of the shown output, newest first.
void rule_list(screen_state& s, int k)
{
    // A digit key can name a function that the shown output does not have.
    if (odx1 >= prj.useout || k >= prj.usembo[odx1]) return;
    char texts[10][16];
    const char* items[10];
    int numbers[10];
    int n = 0;
    for (int r = prj.userule - 1; r >= 0 && n < 10; --r) {
        if (prj.usebase[r][MAX_INPUTS + odx1] != k) continue;
        // Character 16 marks the rules that fire at the current sample.
        std::snprintf(texts[n], sizeof texts[n], "%cRule_%02d", prj.regelakt[r] > 0 ? 16 : ' ', r + 1);
        items[n] = texts[n];
        numbers[n++] = r;
    }
    if (n == 0) return;
    wait_release();
    const int choice = graph_select(X0 + s.xk[k], Y0, items, n);
    if (choice >= 0) select_rule(s, numbers[choice]);
    dialog_done();
}

// Reads the inputs once, hooks the timer and starts the chart afresh.
bool start_sampling()
{
    float values[MAX_INPUTS] = {};
    // The read comes first, so a failure leaves the ring and the timer untouched.
    if (input_empfangen(values) != 0) return false;
    ring_reset();
    init_timectrl();
    dialog_done();
    FlgReset = FlgInit = 1;
    return true;
}

// S: false when sampling could not start again.
bool stop_start(screen_state& s)
{
    click_knopf_tast(stp, true, true, s.running ? "Stop" : "Start", 0);
    // When this returns false nothing is switched, and the button is only drawn released again.
    if (mouse_release(stp)) {
        if (s.running) {
            stop_timectrl();
            s.running = false;
            s.cursor = X0 + XLEN + 7;  // the newest sample
            history_again(s);
        } else {
            restore_balken(odx1, s.xk);
            restore_time();
            if (!start_sampling()) return false;
            s.running = true;
        }
    }
    click_knopf_tast(stp, false, true, s.running ? "Stop" : "Start", 0);
    dialog_done();
    return true;
}

void move_cursor(screen_state& s, int direction)
{
    if (!has_history(s)) return;
    // Keys that come fast (held down) move it 4 columns a key.
    const int64_t now = clk::now_ms();
    // A key 200 ms after the last one moves the cursor 1 column, one after 100 ms moves it 4.
    const int step = now - s.cursor_moved_ms >= 150 ? 1 : 4;
    s.cursor_moved_ms = now;
    int x = s.cursor + direction * step;
    if (x < X0 - 7) x = X0 - 7;
    if (x > s.end_column - 1) x = s.end_column - 1;
    if (x == s.cursor) return;
    history_draw(s.start, x, s.cursor, s.xk);
    s.cursor = x;
}

// A left click as the key of what it hit, 0 for nothing.
int click_command(screen_state& s, int x, int y)
{
    // The cursor line can be grabbed up to 2 columns to either side; the drag is handled here, so
    // no command is left for the caller.
    if (has_history(s) && std::abs(x - s.cursor) <= 2 && y >= trend_top() && y <= trend_top() + trend_height()) {
        history_show(s.start, s.end_column, &s.cursor, y, s.xk);
        return 0;
    }
    const struct {
        const graph_rect* r;
        int key;
    } targets[] = {{&bt1, 'W'}, {&bt2, 'B'}, {&bt3, 'R'}, {&reg, 'U'}, {&stp, 'S'}};
    for (const auto& t : targets)
        if (strictly_inside(*t.r, x, y)) return t.key;
    // A background pixel means that no bar was hit.
    if (strictly_inside(fb, x, y) && odx1 < prj.useout && bgi::getpixel(x, y) != LightGray) {
        for (int k = 0; k < prj.usembo[odx1]; ++k) {
            const int centre = X0 + s.xk[k];
            // Bars are 14 pixels wide and at least 16 apart, so a column belongs to one bar at
            // most. The first bar returns '1', the same as its digit key.
            if (x >= centre - 7 && x <= centre + 7) return '1' + k;
        }
    }
    wait_release();
    return 0;
}

}  // namespace

void dreieck(const graph_rect& r, int colour)
{
    using namespace bgi;
    const int x = r.x2, cy = (r.y1 + r.y2) / 2;
    // The base stands 57 pixels right of the button and the tip 72, level with the button's
    // middle.
    const Point corners[3] = {{x + 57, cy + 8}, {x + 57, cy - 8}, {x + 72, cy}};
    setfillstyle(SOLID_FILL, colour);
    setcolor(colour);
    fillpoly(3, corners);
    setcolor(15);
    line(x + 57, cy - 8, x + 72, cy);
    setcolor(13);
    line(x + 57, cy + 8, x + 72, cy);
}

void menue_beobachten()
{
    screen_state s;
    fb.y2 = static_cast<int16_t>(YMAX - 15);
    X0 = static_cast<int16_t>(fb.x1 + 25);
    XLEN = static_cast<int16_t>(fb.x2 - fb.x1 - 50);
    Y0 = static_cast<int16_t>(fb.y2 - 40);
    // With fb from row 100 to 400, Y0 is 360 and YLEN 205. That leaves 55 rows above the diagram
    // for the function names and 40 below it for the marker.
    YLEN = static_cast<int16_t>(fb.y2 - fb.y1 - 95);
    const int16_t saved_xsr = XSR;
    XSR = static_cast<int16_t>(XST + 81);
    FlgPlcOut = 0;
    draw_layout(s);
    float values[MAX_INPUTS] = {};
    // Nothing but XSR has to be put back here, as neither the archive service nor the timer has
    // been started.
    if (input_empfangen(values) != 0) {
        XSR = saved_xsr;
        return;
    }
    FlgArchv = static_cast<int16_t>(ArchvCtrl(0));
    ring_reset();
    init_timectrl();
    dialog_done();
    FlgReset = FlgInit = 1;
    mshow();
    for (;;) {
        // A failed read ends the screen through the common clean-up below the loop.
        if (s.running && beobachten(s.xk) < 0) break;
        int x = 0, y = 0;
        int code = mouse_taste_nostop(&x, &y);
        if (code == 0) {
            screen::wait_input(event_wait_ms);
            continue;
        }
        // Codes from 256 up are not characters and stay as they are.
        if (code < 256) code = key_upper(code);
        if (code == key::esc || code == key::right_button) break;
        if (code == key::left_button) code = click_command(s, x, y);
        mhide();
        switch (code) {
        case 'W': select_variable(s, 0); break;
        case 'B': select_variable(s, 1); break;
        case 'R': select_variable(s, 2); break;
        case 'U': rule_number(s); break;
        case 'S':
            // Turns the failed restart into Esc, which ends the loop after the switch.
            if (!stop_start(s)) code = key::esc;
            break;
        case key::left: move_cursor(s, -1); break;
        case key::right: move_cursor(s, 1); break;
        default:
            if (code > '0' && code <= '0' + MAX_MBF) rule_list(s, code - '1');
            break;
        }
        // The pointer is shown again before the loop can end, so every way out reaches the mhide
        // below with it visible.
        mshow();
        if (code == key::esc) break;
    }
    mhide();
    stop_timectrl();
    if (FlgArchv) ArchvCtrl(1);
    FlgArchv = 0;
    XSR = saved_xsr;
}
