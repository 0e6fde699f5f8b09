/*
 * Edits one variable on the screen: its name, its range limits and the points of its membership
 * functions. run_editor fills a var_editor and loops; each pass redraws the bottom buttons, takes
 * one key or click and acts on it. click_action handles a click itself or turns it into the key it
 * stands for, so mouse and keyboard share one switch. The handlers share the var_editor, where sel
 * is the chosen function or -1 and pt the chosen point, and the globals MIN and MAX, the visible
 * window, which must be set before a redraw.
 */
#include "variable_editor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "buttons.h"
#include "clock/clock.h"
#include "colours.h"
#include "diagram.h"
#include "fill_area.h"
#include "input_boxes.h"
#include "key_codes.h"
#include "line_editor.h"
#include "message_boxes.h"
#include "mouse.h"
#include "name_check.h"
#include "project_text.h"
#include "raster/bgi.h"
#include "screen/screen.h"
#include "screen_layout.h"
#include "sound/sound.h"
#include "variable_screen.h"

namespace {

const var_texts input_texts{
    "Name of the input: ",
    "Minimum input value: ",
    "Maximum input value: ",
    "There are cut off points\noutside of the defined range. Adaption of all\nmembership functions?",
    "There are cut off points\noutside of the defined range. Adaption of all\nmembership functions?",
    "Adaption of the membership functions\nto the new range limits?",
    "Adaption of the membership functions\nto the new range limits?",
    "The minimum value must be\nsmaller than the maximum value!",
    "The maximum value must be\ngreater than the minimum value!",
};

const var_texts output_texts{
    "Name of the output: ",
    "Minimum output value: ",
    "Maximum output valuet: ",
    "There are cut off points outside\nof the defined range limits. Adaption\nof all membership functions ?",
    "There are cut off points outside\nthe defined range limits. Adaption\nof all membership functions ?",
    "Adaption of the membership functions\nto the new range limits?",
    "Adaption of all membership functions\nto the new range limits?",
    "The minimum value must be\nsmaller than the maximum value!",
    "The maximum value must be\ngreater than the minimum value !",
};

constexpr int double_click_ms = 300;
constexpr int key_step_pixels = 4;
constexpr int max_zoom = 5;
constexpr int mark_reach = 4;  // a marker is hit within this many pixels, exclusive
constexpr int value_length = 6;
constexpr int name_prompt_dy = 5;

// Four-point functions start on index 2, which is not one of the outer points 0 and 3 on the
// degree-0 line.
int start_point(const var_editor& ed)
{
    return ed.v.points == 4 ? 2 : 0;
}

void full_window(var_editor& ed)
{
    // This changes only the window's numbers; the caller has to redraw the diagram afterwards.
    MIN = ed.v.minimum();
    MAX = ed.v.maximum();
    ed.zoom = 0;
}

// Draws a bottom button pressed and waits for its release; true when it was
// let go on the button (or a key pressed it).
bool press_button(const graph_rect& r, const char* label, int underline)
{
    click_knopf_tast(r, true, true, label, underline);
    return mouse_release(r) == 1;
}

// After a click: true if the left button is pressed once more within the
// double-click time. A key ends the wait and stays for the main loop.
bool pressed_again()
{
    const int64_t start = clk::now_ms();
    while (clk::now_ms() - start < double_click_ms) {
        if (mpress(screen::LEFT_BUTTON) > 0) return true;
        if (screen::key_pending()) return false;
        // Waits only for the time that is left, so an event that is no press, such as a movement,
        // does not lengthen the double-click time: after 100 ms the next wait is at most 200.
        screen::wait_input(static_cast<int>(double_click_ms - (clk::now_ms() - start)));
    }
    return false;
}

// --- selection ---------------------------------------------------------

// The selected function changes to next without a full redraw.
void switch_function(var_editor& ed, int next)
{
    // What was selected loses its look first, while sel still names it. pt is kept, so the point
    // with the same index is marked on the next function.
    if (ed.sel < 0) {
        click_knopf(nm, false, true, ed.v.name);
    } else {
        click_knopf(mbf_button(ed, ed.sel), false, true, ed.v.mbf_name[ed.sel]);
        clear_box(ed, ed.sel);
        draw_mark(ed, ed.sel, ed.pt, 0);
        draw_mbf(ed, ed.sel, 2);
    }
    ed.sel = next;
    click_knopf(mbf_button(ed, next), true, true, ed.v.mbf_name[next]);
    draw_mbf(ed, next, 1);
    draw_mark(ed, next, ed.pt, 1);
    place_box(ed, 13);
}

// Back to the variable itself: the functions are sorted and the panel
// shows the name pressed.
void deselect(var_editor& ed)
{
    // The redraw comes before the sort because var_sort may give this index to another function.
    // For the same reason sel is cleared before sorting.
    if (ed.sel >= 0) {
        draw_mark(ed, ed.sel, ed.pt, 0);
        draw_mbf(ed, ed.sel, 2);
    }
    ed.sel = -1;
    var_sort(ed.v);
    neu_tast(ed);
}

void select_point(var_editor& ed, int j)
{
    // The old mark has to go while pt still names its point.
    draw_mark(ed, ed.sel, ed.pt, 0);
    ed.pt = j;
    draw_mbf(ed, ed.sel, 1);
    draw_mark(ed, ed.sel, ed.pt, 1);
    anz_var(ed);
}

// --- names -------------------------------------------------------------

void rename_variable(var_editor& ed)
{
    // Typing goes into a copy, so leaving the prompt without Enter, or entering a name that
    // name_allowed refuses, keeps the old name and does not mark the project as changed.
    char buffer[VAR_NAME_LEN + 1];
    set_name(buffer, sizeof buffer, ed.v.name);
    if (graph_eingname(nm.x1 - 3, nm.y2 + name_prompt_dy, ed.texts->name_prompt, buffer, VAR_NAME_LEN) != key::enter ||
        !name_allowed(buffer))
        return;
    set_name(ed.v.name, VAR_NAME_LEN + 1, buffer);
    click_knopf(nm, true, true, ed.v.name);
    mark_changed(ed.v.bit, *ed.v.project);
}

// Needs a selected function, since sel is used as an index at once; both callers make sure of it.
void rename_function(var_editor& ed)
{
    const graph_rect b = mbf_button(ed, ed.sel);
    char buffer[MBF_NAME_LEN + 1];
    set_name(buffer, sizeof buffer, ed.v.mbf_name[ed.sel]);
    if (graph_eingname(b.x1 - 3, b.y2 + name_prompt_dy, "Name of the membership function: ", buffer, MBF_NAME_LEN) !=
            key::enter ||
        !name_allowed(buffer))
        return;
    set_name(ed.v.mbf_name[ed.sel], MBF_NAME_LEN + 1, buffer);
    click_knopf(b, true, true, ed.v.mbf_name[ed.sel]);
    mark_changed(ed.v.bit, *ed.v.project);
}

// --- moving a point ----------------------------------------------------

// Screen limits of the selected point: its neighbours, inside the diagram.
void move_limits(const var_editor& ed, int* left, int* right)
{
    const int k = ed.sel, j = ed.pt;
    *left = X0;
    *right = X0 + XLEN;
    // The limits start at the diagram's edges and are only narrowed, so a neighbour outside the
    // visible window leaves the edge in force. The first point has no left neighbour and the last
    // no right one.
    if (j > 0 && X0 + diagr_offset(ed.v.at(k, j - 1)) > *left) *left = X0 + diagr_offset(ed.v.at(k, j - 1));
    if (j < ed.v.points - 1 && X0 + diagr_offset(ed.v.at(k, j + 1)) < *right)
        *right = X0 + diagr_offset(ed.v.at(k, j + 1));
}

// The selected point to the value under pixel column x.
void move_point(var_editor& ed, int x)
{
    const int k = ed.sel, j = ed.pt;
    // The old shape and mark are taken off while the old value is still stored; after the change
    // they could no longer be found.
    draw_mbf(ed, k, 0);
    draw_mark(ed, k, j, 0);
    // Columns count from the window's left edge: with MIN = 20 and 4 pixels per unit, a column 10
    // pixels right of X0 gives 22.5.
    double value = (x - X0) / static_cast<double>(diagr_xscale) + MIN;
    if (value < MIN) value = MIN;
    if (value > MAX) value = MAX;
    // A whole pixel column can stand for a value slightly past the neighbour, so limiting the
    // column is not enough. These two clamps come last, which keeps the points in order even at
    // the window's edge.
    if (j > 0 && value < ed.v.at(k, j - 1)) value = ed.v.at(k, j - 1);
    if (j < ed.v.points - 1 && value > ed.v.at(k, j + 1)) value = ed.v.at(k, j + 1);
    ed.v.at(k, j) = static_cast<float>(value);
    mark_changed(ed.v.bit, *ed.v.project);
    draw_mbf(ed, k, 1);
    draw_mark(ed, k, j, 1);
    anz_var(ed);
}

// What a moved point may have covered: the other functions, the guide
// lines and, for a point on the degree-0 line, the axis.
void redraw_around(var_editor& ed)
{
    for (int k = 0; k < ed.v.functions(); ++k)
        if (k != ed.sel) draw_mbf(ed, k, 2);
    bgi::setcolor(13);
    diagr_border();
    diagr_vertical(0.0);
    if (ed.v.points == 4 && (ed.pt == 0 || ed.pt == 3)) {
        diagr_achsen(MIN, MAX);
        bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
        bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
    }
    // Drawn last, so that the selected function and its mark lie on top of the others.
    draw_mbf(ed, ed.sel, 1);
    draw_mark(ed, ed.sel, ed.pt, 1);
}

// Moves the selected point: with keyboard set once to column x, otherwise
// with the mouse while the left button is held, the pointer kept on the
// marker's row and between the limits.
void draw_varmove(var_editor& ed, int x, bool keyboard)
{
    int left, right;
    move_limits(ed, &left, &right);
    if (keyboard) {
        move_point(ed, x < left ? left : x > right ? right : x);
        redraw_around(ed);
        return;
    }
    const int row = *ed.mark_y;
    // Starting from the marker's own column means that holding the button without moving changes
    // no value.
    int last = *ed.mark_x;
    mput(last, row);
    mshow();
    bool unsettled = false;
    int mx, my;
    while (mpos(&mx, &my) & 1) {
        if (my != row || mx < left || mx > right) {
            mx = mx < left ? left : mx > right ? right : mx;
            mput(mx, row);
        }
        if (mx != last) {
            move_point(ed, mx);
            last = mx;
            unsettled = true;
            if (mx == left || mx == right) {
                redraw_around(ed);
                unsettled = false;
            }
        } else if (unsettled) {
            redraw_around(ed);
            unsettled = false;
        }
        // Once the pointer rests a moment, the picture around it is drawn
        // again; until it moves on, the loop waits for the next event.
        screen::wait_input(unsettled ? 1 : event_wait_ms);
    }
    mhide();
    // The button can be released before the pointer has rested, which leaves the redraw still to
    // be done.
    if (unsettled) redraw_around(ed);
}

// --- view window -------------------------------------------------------

double window_centre(const var_editor& ed)
{
    return ed.sel >= 0 ? ed.v.at(ed.sel, ed.pt) : (MIN + MAX) / 2;
}

// The window of the given width around the selected point, kept inside the
// range; a window as wide as the range is the range itself.
void set_window(var_editor& ed, double width)
{
    // zoom must already hold the new level. At 0 the range's own limits are used instead of a
    // computed window, so no rounding from halving and doubling remains.
    if (ed.zoom == 0) {
        full_window(ed);
    } else {
        view_window(window_centre(ed), width, ed.v.minimum(), ed.v.maximum(), &MIN, &MAX);
    }
    neu_mbf(ed);
}

void var_fang(var_editor& ed)
{
    set_window(ed, MAX - MIN);
}

void zoom_plus(var_editor& ed)
{
    // press_button comes last because it draws the button and waits for its release; at the
    // highest zoom the key does neither.
    if (ed.zoom >= max_zoom || !press_button(b5, "+", -1)) return;
    ++ed.zoom;
    // With a range of 0..80 and the selected point at 10, the first step asks for a width of 40
    // around 10 and, kept inside the range, shows 0..40.
    set_window(ed, (MAX - MIN) / 2);
}

void zoom_minus(var_editor& ed)
{
    if (ed.zoom <= 0 || !press_button(b6, "-", -1)) return;
    --ed.zoom;
    set_window(ed, (MAX - MIN) * 2);
}

void fangpunkt(var_editor& ed)
{
    if (ed.sel < 0 || ed.zoom == 0 || !press_button(b7, centre_label, -1)) return;
    var_fang(ed);
}

// Left or Right: the point moves 4 pixels for this key and for each
// identical one typed ahead; other keys typed ahead are dropped.
void key_move(var_editor& ed, int key)
{
    if (ed.sel < 0) return;
    const float value = ed.v.at(ed.sel, ed.pt);
    // A point outside the window is brought into view before its column is read below.
    if (value < MIN || value > MAX) var_fang(ed);
    int n = 1;
    // Reading the waiting keys here turns three Right keys into n = 3 and a single move of 12
    // pixels, with one redraw instead of three.
    while (screen::key_pending())
        if (zeichen() == key) ++n;
    const int step = key_step_pixels * n;
    draw_varmove(ed, *ed.mark_x + (key == key::left ? -step : step), true);
}

// --- typing a value ----------------------------------------------------

void type_value(var_editor& ed)
{
    if (ed.sel < 0 || mouse_release(pk) != 1) return;
    const int x = pk.x1 + (ed.v.points == 1 ? 28 : 36);
    clear_ber(x, pk.y1 + 1, pk.x2 - 1, pk.y2 - 1, LightGray);
    // These colours are global, so they are saved here and put back right after the entry, before
    // the result is looked at; that way each outcome restores them.
    const int16_t back = GrEingBack, tast = GrEingTast;
    GrEingBack = LightGray;
    GrEingTast = 13;
    char buffer[value_length + 1] = "";
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
    const int key = zeilen_eing_zahl(x, pk.y1 + 5, buffer, value_length);
    GrEingBack = back;
    GrEingTast = tast;
    if (key == key::enter) {
        float value;
        // The value is stored only if it parses and fits at this point. Otherwise the stored value
        // stays, and the anz_var call at the end shows it again.
        if (parse_number(buffer, &value) && var_value_fits(ed.v, ed.sel, ed.pt, value)) {
            ed.v.at(ed.sel, ed.pt) = value;
            mark_changed(ed.v.bit, *ed.v.project);
            neu_mbf(ed);
        } else {
            sound::beep();
        }
    }
    anz_var(ed);
}

// --- adding and deleting -----------------------------------------------

// A whole number 1..7 as the user typed it.
bool parse_count(const char* text, int* n)
{
    // The end pointer refuses empty text and trailing characters, as in 3x. A number too large for
    // long comes back from strtol as its largest value and fails the range check, which is made
    // before the cast to int.
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 1 || v > MAX_MBF) return false;
    *n = static_cast<int>(v);
    return true;
}

// A variable that has functions gets one more, which becomes the selected one; an empty variable
// asks for a number and gets that many, with none selected. The caller checks that there is room
// for another. A return of 0 leaves the button drawn pressed until run_editor redraws the bottom
// row.
int var_insert(var_editor& ed)
{
    click_knopf_tast(b2, true, true, "Add", 0);
    if (ed.v.functions() > 0) {
        if (mouse_release(b2) != 1) return 0;
        ed.sel = var_add_one(ed.v);
    } else {
        char buffer[3] = "5";
        if (graph_eingzahl(prompt_x, prompt_y, "Number of functions [1..7]: ", buffer, 2) != key::enter) return 0;
        int n = 0;
        if (!parse_count(buffer, &n)) {
            sound::beep();
            return 0;
        }
        var_add_spread(ed.v, n);
        ed.sel = -1;
    }
    full_window(ed);
    ed.pt = start_point(ed);
    mark_changed(ed.v.bit, *ed.v.project);
    neu_var(ed);
    return 1;
}

// Needs a selected function. 0 means the button was not released on itself, 'N' and 'Y' tell how
// the question ended; run_editor ignores the result.
int var_delete_selected(var_editor& ed)
{
    if (!press_button(b1, "Delete", 0)) return 0;
    if (graph_frage(185, 200, "Do you really want to delete\nthis membership function?") != 'Y') return 'N';
    var_delete(ed.v, ed.sel);
    ed.sel = -1;
    full_window(ed);
    neu_var(ed);
    return 'Y';
}

// --- range limits ------------------------------------------------------

// The axis format of the whole range, as the limit buttons show it.
void range_format(var_editor& ed)
{
    // diagr_scale is given the address of a copy, so it cannot alter the variable's minimum. The
    // format is copied out of XFORM so that later changes to XFORM do not reach the limit labels;
    // it has to be made again whenever the range changes.
    double lo = ed.v.minimum();
    char format[20];
    diagr_scale(&lo, ed.v.maximum(), format);
    std::snprintf(ed.format, sizeof ed.format, "%s", XFORM);
}

// Returns 1 only after the limit has been stored; each earlier return leaves the range as it was.
int var_limit(var_editor& ed, bool maximum)
{
    char label[48];
    limit_label(ed, maximum, label, sizeof label);
    const graph_rect& button = maximum ? b4 : b3;
    if (!press_button(button, label, maximum ? 0 : 2)) return 0;
    const var_texts& t = *ed.texts;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, ed.format,
                  static_cast<double>(maximum ? ed.v.maximum() : ed.v.minimum()));
    // The text is cut to what the field takes: 12345.67 becomes 12345. with the point as its sixth
    // character.
    buffer[value_length] = '\0';
    char shown[sizeof buffer];
    std::memcpy(shown, buffer, sizeof buffer);
    if (graph_eingzahl(prompt_x, prompt_y, maximum ? t.max_prompt : t.min_prompt, buffer, value_length) != key::enter)
        return 0;
    // The field may have cut the limit short: confirming it as shown keeps it.
    if (std::strcmp(buffer, shown) == 0) return 0;
    float value;
    if (!parse_number(buffer, &value)) {
        sound::beep();
        return 0;
    }
    float& limit = ed.v.range[maximum ? 1 : 0];
    if (value == limit) return 0;
    // Equal limits are refused as well: with a range of 0..50, a new maximum of 0 brings up the
    // error box.
    if (maximum ? value <= ed.v.minimum() : value >= ed.v.maximum()) {
        graph_wait(206, 200, maximum ? t.error_max : t.error_min);
        return 0;
    }
    if (ed.v.functions() > 0) {
        // No means different things in the two questions. If points would be cut off, it cancels
        // the whole change; if none would be, the limit still changes and only the functions stay
        // as they are. var_adapt runs before the limit is stored, while ed.v still holds the old
        // range.
        if (var_cut_off(ed.v, maximum, value)) {
            if (graph_frage(170, 200, maximum ? t.cut_max : t.cut_min) != 'Y') return 0;
            var_adapt(ed.v, maximum, value);
        } else if (graph_frage(142, 200, maximum ? t.adapt_max : t.adapt_min) == 'Y') {
            var_adapt(ed.v, maximum, value);
        }
    }
    limit = value;
    full_window(ed);
    ed.pt = start_point(ed);
    mark_changed(ed.v.bit, *ed.v.project);
    range_format(ed);
    neu_var(ed);
    return 1;
}

// --- clicks ------------------------------------------------------------

bool on_mark(int x, int y, int mx, int my)
{
    // With a reach of 4, a marker at column 100 is hit from 97 to 103.
    return x > mx - mark_reach && x < mx + mark_reach && y > my - mark_reach && y < my + mark_reach;
}

// A left click at x, y: acted on here (0), or the key it stands for.
int click_action(var_editor& ed, int x, int y)
{
    for (int k = 0; k < ed.v.functions(); ++k) {
        if (!strictly_inside(mbf_button(ed, k), x, y)) continue;
        switch_function(ed, k);
        if (pressed_again()) rename_function(ed);
        return 0;
    }
    if (ed.sel >= 0) {
        for (int j = 0; j < ed.v.points; ++j) {
            int mx, my;
            // The selected point is left out here and tried after the loop, so where two markers
            // overlap a click takes the one not yet selected.
            if (j == ed.pt || !mark_position(ed, ed.sel, j, &mx, &my) || !on_mark(x, y, mx, my)) continue;
            select_point(ed, j);
            draw_varmove(ed, x, false);
            return 0;
        }
        if (on_mark(x, y, *ed.mark_x, *ed.mark_y)) {
            draw_varmove(ed, x, false);
            return 0;
        }
    }
    if (strictly_inside(nm, x, y)) {
        deselect(ed);
        if (pressed_again()) rename_variable(ed);
        return 0;
    }
    struct target {
        const graph_rect* r;
        int key;
    };
    // Only the key is returned; the handler behind it draws the button pressed and waits for the
    // release.
    const target targets[] = {{&b1, 'D'}, {&b2, 'A'}, {&b3, 'N'}, {&b4, 'M'}, {&b5, '+'}, {&b6, '-'}, {&b7, '.'}};
    for (const target& t : targets)
        if (strictly_inside(*t.r, x, y)) return t.key;
    if (ed.sel >= 0 && strictly_inside(pk, x, y)) return 'X';
    return 0;
}

// --- the editor --------------------------------------------------------

void open_editor(var_editor& ed)
{
    // The drawing in neu_var comes last, as it needs the layout, the sorted functions, the window,
    // the selection and the label format.
    var_layout();
    var_sort(ed.v);
    full_window(ed);
    ed.sel = -1;
    ed.pt = start_point(ed);
    range_format(ed);
    neu_var(ed);
}

void run_editor(const var_ref& v, const var_texts& texts, int16_t* mark_x, int16_t* mark_y)
{
    var_editor ed;
    ed.v = v;
    ed.texts = &texts;
    ed.mark_x = mark_x;
    ed.mark_y = mark_y;
    open_editor(ed);
    for (;;) {
        // Drawing the buttons on each pass also releases one that a handler left looking pressed.
        draw_bottom_buttons(ed);
        int x = 0, y = 0;
        int key = key_upper(mouse_taste(&x, &y));
        if (key == key::left_button) key = click_action(ed, x, y);
        const int n = ed.v.functions();
        switch (key) {
        case key::tab:
            if (n == 0) break;
            // With three functions, Tab goes from the variable to 0, 1, 2 and back to the
            // variable.
            if (ed.sel < n - 1)
                switch_function(ed, ed.sel + 1);
            else
                deselect(ed);
            break;
        case key::enter:
            if (ed.sel >= 0)
                rename_function(ed);
            else
                rename_variable(ed);
            break;
        case ' ':
            // The remainder wraps the index: with three points it runs 0, 1, 2, 0. A single point
            // has nothing to step to.
            if (ed.sel >= 0 && ed.v.points > 1) select_point(ed, (ed.pt + 1) % ed.v.points);
            break;
        case '+': zoom_plus(ed); break;
        case '-': zoom_minus(ed); break;
        case '.': fangpunkt(ed); break;
        case 'A':
            if (n < MAX_MBF) var_insert(ed);
            break;
        case 'D':
            if (n > 0 && ed.sel >= 0) var_delete_selected(ed);
            break;
        case 'N': var_limit(ed, false); break;
        case 'M': var_limit(ed, true); break;
        case 'X': type_value(ed); break;
        case key::left:
        case key::right: key_move(ed, key); break;
        case key::esc:
        // Points may have been moved since the last sort, so the functions are put in order again
        // before leaving.
        case key::right_button: var_sort(ed.v); return;
        default: break;
        }
    }
}

}  // namespace

void bearb_eing(int i)
{
    // Inputs and outputs keep the marker's position in separate globals; the editor reaches them
    // only through these pointers.
    run_editor(input_var(i), input_texts, &XPK, &YPK);
}

void bearb_ausg(int o)
{
    run_editor(output_var(o), output_texts, &XPO, &YPO);
}

int bearb_variable(int row)
{
    // Rows list the inputs first, then the outputs: with two inputs, row 3 is output 1. A row
    // outside both returns 0 before anything is drawn.
    if (row < 0 || row >= input_count(prj) + output_count(prj)) return 0;
    bild_rahmen();
    if (row < input_count(prj))
        bearb_eing(row);
    else
        bearb_ausg(row - input_count(prj));
    return 1;
}
