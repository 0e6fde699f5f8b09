/*
 * Draws a variable editor from the state in var_editor: the selection decides which button looks
 * pressed, where the value box stands and which function is red. var_layout has to run first,
 * after the screen layout has set fl and b3, because it places the shared rectangles and derives
 * the diagram frame from them. neu_var then draws panel and diagram, while the smaller routines
 * erase or redraw single parts in between. Diagram drawing also depends on the view window
 * MIN..MAX, and marker positions come back through XM and YM.
 */
#include "variable_screen.h"

#include <cstdio>

#include "buttons.h"
#include "colours.h"
#include "diagram.h"
#include "fill_area.h"
#include "raster/bgi.h"
#include "screen_layout.h"

int16_t XPK, YPK, XPO, YPO;
graph_rect bk{30, 65, 610, 180};
graph_rect nm{50, 85, 150, 105};
// Only the rows are meaningful here; place_box sets the columns from the selected button.
graph_rect pk{0, 145, 0, 161};
graph_rect dg_panel{30, 190, 610, 350};
int16_t prompt_x = 35, prompt_y = 395;

namespace {

// Rows of the function buttons and of the value box on the 480-line screen.
constexpr int button_y1 = 115, button_y2 = 135;
constexpr int box_y1 = 145, box_y2 = 161;
constexpr int button_width = 70;
constexpr int first_button_x = 50;
// How far the top panel moves up on lower screens, to leave the diagram room.
constexpr int low_screen_lift = 25;
// Subtracted from the fixed rows of the function buttons and the value box, so they move together
// with bk and nm.
int lift = 0;

constexpr int normal_colour = 1;
constexpr int diagram_colour = 13;
constexpr int box_frame_colour = 8;
// Every fourth bit is set, which gives a dotted frame.
constexpr uint16_t box_frame_pattern = 0x1111;

void shift(graph_rect& r, int dy)
{
    r.y1 = static_cast<int16_t>(r.y1 + dy);
    r.y2 = static_cast<int16_t>(r.y2 + dy);
}

double point_degree(const var_editor& ed, int j)
{
    // A singleton has its marker low on its line; a trapezoid has it at the foot for the outer
    // corners and at the top for the plateau corners.
    if (ed.v.points == 1) return 0.2;
    return j == 1 || j == 2 ? 1.0 : 0.0;
}

bool in_window(float value)
{
    return value >= MIN && value <= MAX;
}

}  // namespace

void var_layout()
{
    // The full-height positions are restored first, so that a second call does not lift the panel
    // twice.
    bk = {30, 65, 610, 180};
    nm = {50, 85, 150, 105};
    dg_panel = {30, 190, 610, 350};
    lift = 0;
    if (YMAX < 450) {
        // The bottom row and the diagram's lower edge follow the screen
        // height; the panel moves up so the diagram keeps a usable height.
        lift = low_screen_lift;
        shift(bk, -lift);
        shift(nm, -lift);
        dg_panel = {fl.x1, static_cast<int16_t>(190 - lift), fl.x2, fl.y2};
    }
    prompt_x = 35;
    prompt_y = static_cast<int16_t>(b3.y1 - 50);
    // The margins inside the panel leave room around the axes. For the panel 30..610 by 190..350
    // the origin is (70, 320), with axes 500 and 110 pixels long.
    X0 = static_cast<int16_t>(dg_panel.x1 + 40);
    Y0 = static_cast<int16_t>(dg_panel.y2 - 30);
    XLEN = static_cast<int16_t>(dg_panel.x2 - dg_panel.x1 - 80);
    YLEN = static_cast<int16_t>(dg_panel.y2 - dg_panel.y1 - 50);
}

graph_rect mbf_button(const var_editor& ed, int k)
{
    const int x = first_button_x + k * ed.spacing;
    return {static_cast<int16_t>(x), static_cast<int16_t>(button_y1 - lift),
            static_cast<int16_t>(x + button_width), static_cast<int16_t>(button_y2 - lift)};
}

int neu_var(var_editor& ed)
{
    ed.spacing = button_spacing(ed.v.functions());
    neu_tast(ed);
    neu_mbf(ed);
    return ed.spacing;
}

void neu_tast(var_editor& ed)
{
    // Computed again here because the number of functions may have changed, and both mbf_button
    // and place_box rely on it.
    ed.spacing = button_spacing(ed.v.functions());
    click_knopf(bk, false, false, "");
    click_knopf(nm, ed.sel < 0, true, ed.v.name);
    for (int k = 0; k < ed.v.functions(); ++k) click_knopf(mbf_button(ed, k), k == ed.sel, true, ed.v.mbf_name[k]);
    if (ed.sel >= 0) place_box(ed, 9);
}

void neu_mbf(var_editor& ed)
{
    click_knopf(dg_panel, false, false, "");
    bgi::setcolor(diagram_colour);
    diagr_achsen(MIN, MAX);
    diagr_border();
    diagr_vertical(0.0);
    // The selected function is left out and drawn last, so that its red line lies on top where
    // functions cross.
    for (int k = 0; k < ed.v.functions(); ++k)
        if (k != ed.sel) draw_mbf(ed, k, 2);
    if (ed.sel >= 0) {
        draw_mbf(ed, ed.sel, 1);
        draw_mark(ed, ed.sel, ed.pt, 1);
    }
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
}

void draw_mbf(const var_editor& ed, int k, int mode)
{
    using namespace bgi;
    // Erasing draws the same line in the panel's gray, which also cuts whatever it crosses.
    setcolor(mode == 0 ? LightGray : mode == 1 ? Red : normal_colour);
    // The polyline's coordinates are relative to this corner.
    const gfx::SavedDrawing keep;
    // Clips to the diagram, with one pixel to spare at the left, right and bottom, since corners
    // may lie outside the view window when zoomed in.
    setviewport(X0 - 1, Y0 - YLEN, X0 + XLEN + 1, Y0 + 1, true);
    diagr_reset();
    if (ed.v.points == 1) {
        setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
        diagr_werte_plus(ed.v.at(k, 0), 0.0);
        diagr_werte_plus(ed.v.at(k, 0), 1.0);
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    } else {
        static constexpr double degree[4] = {0.0, 1.0, 1.0, 0.0};
        for (int j = 0; j < 4; ++j) diagr_werte_plus(ed.v.at(k, j), degree[j]);
    }
}

bool mark_position(const var_editor& ed, int k, int j, int* x, int* y)
{
    const float value = ed.v.at(k, j);
    // XM and YM are taken over even for a point outside the window, so the caller must check the
    // result before using them.
    diagr_mark(3, value, point_degree(ed, j));
    *x = XM;
    *y = YM;
    return in_window(value);
}

void draw_mark(var_editor& ed, int k, int j, int mode)
{
    const float value = ed.v.at(k, j);
    // The position -100 is off the screen, so a marker that is not drawn keeps no old place where
    // the mouse could still find it.
    if (!in_window(value)) {
        // Nothing to hit or erase where no marker is drawn.
        if (mode == 1) *ed.mark_x = *ed.mark_y = -100;
        return;
    }
    bgi::setcolor(mode == 1 ? Red : LightGray);
    diagr_mark(0, value, point_degree(ed, j));
    if (mode == 1) {
        *ed.mark_x = XM;
        *ed.mark_y = YM;
        return;
    }
    // The erased circle cut the axis or the guide lines it sat on.
    bgi::setcolor(diagram_colour);
    // Only the axis, the border and the zero line are repaired; a function line under the marker
    // stays cut until it is drawn again.
    bgi::line(X0, Y0, X0 + XLEN, Y0);
    diagr_border();
    diagr_vertical(0.0);
}

void place_box(var_editor& ed, int widen)
{
    // Needs a selected function. The rectangle is kept in pk, so anz_var can rewrite the value
    // without working out the place again.
    const graph_rect b = mbf_button(ed, ed.sel);
    pk = {static_cast<int16_t>(b.x1 - widen), static_cast<int16_t>(box_y1 - lift),
          static_cast<int16_t>(b.x2 + widen), static_cast<int16_t>(box_y2 - lift)};
    anz_var(ed);
}

void anz_var(const var_editor& ed)
{
    using namespace bgi;
    if (ed.sel < 0) return;
    // Clears inside the frame only, so a shorter text leaves nothing of a longer one behind.
    clear_ber(pk.x1 + 1, pk.y1 + 1, pk.x2 - 1, pk.y2 - 1, LightGray);
    setcolor(box_frame_colour);
    setlinestyle(USERBIT_LINE, box_frame_pattern, NORM_WIDTH);
    rectangle(pk.x1, pk.y1, pk.x2, pk.y2);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    char text[48];
    point_text(text, sizeof text, ed.v.points, ed.pt, ed.v.at(ed.sel, ed.pt));
    setcolor(diagram_colour);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(pk.x1 + 4, pk.y1 + 5, text);
    // The underlined X: the key that types a value.
    line(pk.x1 + 4, pk.y1 + 13, pk.x1 + 10, pk.y1 + 13);
}

void clear_box(const var_editor& ed, int k)
{
    // Works from button k and not from pk, which may already belong to another button. The 13
    // pixels on each side cover the box that neu_tast widens by 9, frame included.
    const graph_rect b = mbf_button(ed, k);
    clear_ber(b.x1 - 13, box_y1 - lift, b.x2 + 13, box_y2 - lift, LightGray);
}

void limit_label(const var_editor& ed, bool maximum, char* out, int size)
{
    char value[40];
    // ed.format is itself a printf format and must hold exactly one conversion for a double.
    std::snprintf(value, sizeof value, ed.format, static_cast<double>(maximum ? ed.v.maximum() : ed.v.minimum()));
    std::snprintf(out, size, "%s%s", maximum ? "Max: " : "Min: ", value);
}

void draw_bottom_buttons(const var_editor& ed)
{
    char label[48];
    limit_label(ed, false, label, sizeof label);
    click_knopf_tast(b3, false, true, label, 2);
    limit_label(ed, true, label, sizeof label);
    click_knopf_tast(b4, false, true, label, 0);
    click_knopf(b5, false, ed.zoom < 5, "+");
    click_knopf(b7, false, true, centre_label);
    click_knopf(b6, false, ed.zoom > 0, "-");
    // Matches the model: var_add_one refuses a full table, and var_delete ignores an index of -1.
    click_knopf_tast(b2, false, ed.v.functions() < MAX_MBF, "Add", 0);
    click_knopf_tast(b1, false, ed.sel >= 0, "Delete", 0);
}
