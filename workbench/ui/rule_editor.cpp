/*
 * Draws the variable column and the rule matrix of the main screen and turns keys and clicks into
 * cursor moves, scrolling and changes to the rules in prj. A matrix column plus the caller's
 * scroll position gives the rule index, while a screen row is converted to an entry index because
 * outputs start at MAX_INPUTS in a stored rule. graph_einaus may change YG and YA, so it has to
 * run before anything that is placed by rows. Texts and the cursor are erased by drawing them
 * again in LightGray, so the old state must still be in place at that moment.
 */
#include "rule_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "buttons.h"
#include "clock/clock.h"
#include "colours.h"
#include "key_codes.h"
#include "mouse.h"
#include "project.h"
#include "raster/bgi.h"
#include "screen_layout.h"
#include "selection_lists.h"
#include "variable_editor.h"

int16_t Xrg = 0, Yrg = 0, Reg = 0;

namespace {

constexpr int max_columns = 10;   // rules in view
constexpr int text_colour = 5;
constexpr int number_colour = 13;
constexpr int io_line_colour = 9;
constexpr int thumb_colour = 4;

bool project_defined() { return prj.useinp > 0; }
int rows() { return prj.useinp + prj.useout; }
int columns_in_view(int scroll) { return std::min<int>(prj.userule - scroll, max_columns); }

// Screen row of a rule-row entry and back: inputs first, then outputs.
int screen_row(int entry) { return entry < MAX_INPUTS ? entry : entry - MAX_INPUTS + prj.useinp; }
// With 3 inputs and MAX_INPUTS 10, screen row 4 is entry 11, the second output; screen_row gives 4
// back for 11.
int entry_of_row(int row) { return row < prj.useinp ? row : MAX_INPUTS + row - prj.useinp; }

int term_count(int entry)
{
    const int n = entry < MAX_INPUTS ? prj.usembi[entry] : prj.usembo[entry - MAX_INPUTS];
    return std::clamp(n, 0, MAX_MBF);
}

// An index outside the term arrays, including -1 for an empty cell, gives an empty text instead of
// a read outside them.
const char* term_name(int entry, int term)
{
    if (term < 0 || term >= MAX_MBF) return "";
    return entry < MAX_INPUTS ? prj.eing_mbf[entry][term] : prj.ausg_mbf[entry - MAX_INPUTS][term];
}

// Frame offsets above and below the rows; smaller on low screens.
int frame_top() { return YMAX < 450 ? 15 : 20; }
int frame_bottom() { return YMAX < 450 ? 16 : 20; }
int rows_bottom() { return YST + rows() * YG; }

void small_font()
{
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
}

void default_font(int horiz)
{
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    bgi::settextjustify(horiz, bgi::TOP_TEXT);
}

// A term's name centred in its matrix cell.
void cell_text(int column, int row, int entry, int term, int colour)
{
    if (term < 0) return;
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
    bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
    bgi::setcolor(colour);
    bgi::outtextxy(XSR + column * XG + XG / 2, YST + YA + row * YG, term_name(entry, term));
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
}

void rule_number(int column, int number, int colour, int dx = 0)
{
    default_font(bgi::CENTER_TEXT);
    bgi::setcolor(colour);
    bgi::outtextxy(XSR + column * XG + XG / 2 + dx, YST - 11 + dx, std::to_string(number));
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
}

// Row boundaries from x1 to x2, the one between inputs and outputs in its own colour.
void row_lines(int x1, int x2)
{
    for (int r = 0; r <= rows(); ++r) {
        bgi::setcolor(r == prj.useinp && r > 0 && r < rows() ? io_line_colour : text_colour);
        bgi::line(x1, YST + r * YG, x2, YST + r * YG);
    }
}

// Keeps the cursor on a cell that exists after the project changed shape.
void clamp_cursor()
{
    // Without rules there is no matrix cell to stand on, so the cursor falls back to the variable
    // column.
    if (prj.userule <= 0) Reg = 0;
    Yrg = static_cast<int16_t>(std::clamp<int>(Yrg, 0, std::max(rows() - 1, 0)));
    Xrg = static_cast<int16_t>(std::clamp<int>(Xrg, 0, std::max(std::min<int>(prj.userule, max_columns) - 1, 0)));
}

void cursor_rect(int colour)
{
    clamp_cursor();
    // One pixel inside the grid lines, so erasing the rectangle leaves the lines whole.
    const int x1 = Reg == 0 ? XST + 1 : XSR + Xrg * XG + 1;
    const int x2 = Reg == 0 ? XST + TG - 1 : XSR + (Xrg + 1) * XG - 1;
    mhide();
    bgi::setcolor(colour);
    bgi::rectangle(x1, YST + Yrg * YG + 1, x2, YST + (Yrg + 1) * YG - 1);
}

// The term list of the cursor's cell at (x, y); a choice goes into the cell.
void choose_term(int x, int y, int scroll)
{
    const int entry = entry_of_row(Yrg);
    const int n = term_count(entry);
    // term_count is at most MAX_MBF, which leaves one place for "-empty-"; its index n is stored
    // as -1.
    const char* texts[MAX_MBF + 1];
    for (int k = 0; k < n; ++k) texts[k] = term_name(entry, k);
    texts[n] = "-empty-";
    const int chosen = graph_select(x, y, texts, n + 1);
    if (chosen >= 0) mbf_eingabe(Xrg, entry, chosen == n ? -1 : chosen, scroll);
}

void scroll_by(int direction, int* scroll)
{
    *scroll += direction;
    // graph_matrix wants the offset back to the former position: a move from 3 to 4 calls it with
    // 4 and -1.
    graph_matrix(*scroll, -direction);
}

// One rule per click on an arrow, repeating while the button is held on it.
void scroll_arrow(int direction, int* scroll)
{
    const int last = prj.userule - max_columns;
    if ((direction < 0 && *scroll <= 0) || (direction > 0 && *scroll >= last)) return;
    mhide();
    scroll_by(direction, scroll);
    clk::sleep_ms(100);
    int x = 0, y = 0;
    // The repeat stops at both ends of the rules and when the pointer leaves the arrow.
    while ((mpos(&x, &y) & 1) && roll_click(x, y) == direction && *scroll > 0 && *scroll < last) {
        mshow();
        clk::sleep_ms(50);
        mhide();
        scroll_by(direction, scroll);
    }
}

}  // namespace

void graph_einaus()
{
    if (!project_defined()) return;
    using namespace bgi;
    if (YMAX < 450) {
        // YMAX 349 and YST 175 leave 155 pixels: 14 rows give YG 11 and YA 1, while 5 rows are
        // capped at YG 19 with YA 4. A defined project has at least one input, so the divisor is
        // not 0.
        YG = static_cast<int16_t>(std::min((YMAX - YST - 16 - 3) / rows(), 19));
        // Our stroked font has no blank space above its capitals: an offset
        // below 1 would put the names on the row line.
        YA = static_cast<int16_t>(std::max((5 * YG - 55) / 8 - 1, 1));
    }
    mhide();
    const graph_rect frame{static_cast<int16_t>(XST - 4), static_cast<int16_t>(YST - frame_top()),
                           static_cast<int16_t>(XST + TG + 4), static_cast<int16_t>(rows_bottom() + frame_bottom())};
    click_knopf(frame, false, false, "");
    setcolor(text_colour);
    rectangle(XST, YST, XST + TG, rows_bottom());
    row_lines(XST, XST + TG);
    small_font();
    setcolor(text_colour);
    for (int r = 0; r < rows(); ++r) {
        const int entry = entry_of_row(r);
        outtextxy(XST + 5, YST + YA + r * YG,
                  entry < MAX_INPUTS ? prj.eing_name[entry] : prj.ausg_name[entry - MAX_INPUTS]);
    }
}

void graph_regeln(int scroll, int full)
{
    if (!project_defined() || prj.userule <= 0) return;
    using namespace bgi;
    scroll = std::clamp<int>(scroll, 0, prj.userule - 1);
    const int n = full ? columns_in_view(scroll) : 1;
    mhide();
    const graph_rect frame{static_cast<int16_t>(XSR - 4), static_cast<int16_t>(YST - frame_top()),
                           static_cast<int16_t>(XSR + n * XG + 4), static_cast<int16_t>(rows_bottom() + frame_bottom())};
    click_knopf(frame, false, false, "");
    for (int i = 0; i < n; ++i) {
        rule_number(i, scroll + 1 + i, number_colour);
        if (!full) rule_number(i, scroll + 1 + i, Yellow, -1);
    }
    setcolor(text_colour);
    for (int i = 0; i <= n; ++i) line(XSR + i * XG, YST, XSR + i * XG, rows_bottom());
    row_lines(XSR, XSR + n * XG);
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < rows(); ++r) {
            const int entry = entry_of_row(r);
            cell_text(i, r, entry, prj.usebase[scroll + i][entry], text_colour);
        }
    if (full && prj.userule > max_columns) roll_leiste(scroll);
}

// Column i showed rule scroll + delta + i before the move. Only cells whose term differs are
// erased and redrawn; frame and lines are left alone, so graph_regeln must have drawn the matrix
// first.
void graph_matrix(int scroll, int delta)
{
    if (!project_defined() || prj.userule <= 0) return;
    mhide();
    const int n = columns_in_view(scroll);
    for (int i = 0; i < n; ++i) {
        const int was = scroll + delta + i, now = scroll + i;
        if (was < 0 || was >= MAX_RULES || now < 0 || now >= MAX_RULES) continue;
        rule_number(i, was + 1, LightGray);
        rule_number(i, now + 1, number_colour);
        for (int r = 0; r < rows(); ++r) {
            const int entry = entry_of_row(r);
            const int old_term = prj.usebase[was][entry], new_term = prj.usebase[now][entry];
            if (old_term == new_term) continue;
            cell_text(i, r, entry, old_term, LightGray);
            cell_text(i, r, entry, new_term, text_colour);
        }
    }
    if (prj.userule > max_columns) roll_leiste(scroll);
}

void roll_leiste(int scroll)
{
    if (prj.userule <= max_columns) return;
    // 65 characters: edges at 0 and 64, arrows at 1 and 63, and the track from 2 to 62 between
    // them.
    std::string bar(65, '\xB1');
    bar[0] = bar[64] = '\xB3';
    bar[1] = '\x11';
    bar[63] = '\x10';
    const int y = rows_bottom() + 7;
    mhide();
    default_font(bgi::LEFT_TEXT);
    bgi::setcolor(number_colour);
    bgi::outtextxy(XSR, y, bar);
    // Scales the position to the 61 track places: 30 rules and scroll 10 give 10 * 60 / 20 + 2 =
    // 32. The divisor is at least 1 because of the return above.
    const int thumb = std::clamp(scroll, 0, prj.userule - max_columns) * 60 / (prj.userule - max_columns) + 2;
    bgi::setcolor(thumb_colour);
    bgi::outtextxy(XSR + thumb * bgi::textwidth("X"), y, "\xB1");
}

int roll_click(int x, int y)
{
    if (!project_defined() || prj.userule <= max_columns) return 0;
    // The font of roll_leiste has to be set before measuring, or the click zones would not lie
    // over the drawn arrows.
    default_font(bgi::LEFT_TEXT);
    const int cw = bgi::textwidth("X"), ch = bgi::textheight("X");
    const int top = rows_bottom() + 7;
    if (y < top || y >= top + ch) return 0;
    if (x >= XSR + cw && x < XSR + 2 * cw) return -1;
    if (x >= XSR + 63 * cw && x < XSR + 64 * cw) return 1;
    return 0;
}

// column counts from the left edge of the view, but row is the entry index in the stored rule, not
// the screen row. Arguments outside the rules in use or the term range are ignored.
void mbf_eingabe(int column, int row, int term, int scroll)
{
    const int rule = scroll + column;
    if (rule < 0 || rule >= prj.userule || row < 0 || row >= RULE_WIDTH) return;
    if (term < -1 || term >= MAX_MBF) return;
    signed char& cell = prj.usebase[rule][row];
    mhide();
    // The old text has to be erased while the cell still holds the old term.
    cell_text(column, screen_row(row), row, cell, LightGray);
    cell = static_cast<signed char>(term);
    cell_text(column, screen_row(row), row, cell, text_colour);
    mark_changed(mod_rule(rule));
}

void rect_drw()
{
    if (!project_defined()) {
        Xrg = Yrg = 0;
        return;
    }
    cursor_rect(text_colour);
}

void rect_del()
{
    if (project_defined()) cursor_rect(LightGray);
}

void cursor_home()
{
    Xrg = Yrg = 0;
}

// Each move erases the cursor before Xrg, Yrg or Reg changes, since rect_del works from these; the
// new position is not drawn here.
int regel_taste(int key, int* scroll)
{
    // Foreign keys are sorted out first, so they give REGEL_NONE even without a project, while the
    // editor's own keys then count as handled.
    switch (key) {
        case key::tab: case key::enter: case key::up: case key::down: case key::left: case key::right: break;
        default: return REGEL_NONE;
    }
    if (!project_defined()) return REGEL_DONE;
    clamp_cursor();
    switch (key) {
        case key::tab:
            if (prj.userule > 0) {
                rect_del();
                Reg = static_cast<int16_t>(1 - Reg);
            }
            break;
        case key::up:
        case key::down:
            rect_del();
            // Wraps at both ends: with 5 rows, Up from row 0 gives (0 + 4) % 5 = 4 and Down from
            // row 4 gives 0.
            Yrg = static_cast<int16_t>((Yrg + (key == key::up ? rows() - 1 : 1)) % rows());
            break;
        case key::left:
            if (Reg != 1) break;
            rect_del();
            if (Xrg > 0)
                --Xrg;
            else if (*scroll > 0)
                scroll_by(-1, scroll);
            break;
        case key::right:
            if (Reg != 1) break;
            rect_del();
            // In the last column the view moves under a cursor that stays; elsewhere the cursor
            // itself moves while another rule follows.
            if (Xrg == max_columns - 1) {
                if (prj.userule - *scroll > max_columns) scroll_by(1, scroll);
            } else if (Xrg < prj.userule - 1) {
                ++Xrg;
            }
            break;
        case key::enter:
            if (Reg == 0) return variablen_editor(Yrg) ? REGEL_SCREEN : REGEL_DONE;
            choose_term(Xrg * XG + XSR + 10, Yrg * YG + YST + 15, *scroll);
            break;
    }
    return REGEL_DONE;
}

int regel_click(int x, int y, int* scroll)
{
    if (!project_defined()) return REGEL_NONE;
    // The strict limits keep the divisions below inside the rows: with YST 180 and YG 17, y 214
    // gives row 2.
    const bool in_rows = y > YST && y < rows_bottom();
    if (in_rows && x > XST && x < XST + TG) {
        rect_del();
        Yrg = static_cast<int16_t>((y - YST) / YG);
        Reg = 0;
        return variablen_editor(Yrg) ? REGEL_SCREEN : REGEL_DONE;
    }
    if (in_rows && prj.userule > 0 && x > XSR && x < XSR + columns_in_view(*scroll) * XG) {
        rect_del();
        Xrg = static_cast<int16_t>((x - XSR) / XG);
        Yrg = static_cast<int16_t>((y - YST) / YG);
        Reg = 1;
        rect_drw();
        choose_term(x, y, *scroll);
        return REGEL_DONE;
    }
    if (const int direction = roll_click(x, y)) {
        scroll_arrow(direction, scroll);
        return REGEL_DONE;
    }
    return REGEL_NONE;
}

int regel_add(int* scroll)
{
    if (!project_defined() || prj.userule >= MAX_RULES) return REGEL_NONE;
    mhide();
    click_knopf_tast(b8, true, true, "Add Rule", 0);
    // The button is already drawn pressed, so REGEL_BUTTONS is returned even when the release is
    // not accepted.
    if (mouse_release(b8)) {
        // The view then jumps to the end to show the new rule: 12 rules give scroll 2.
        add_rule();
        *scroll = std::max(0, prj.userule - max_columns);
        graph_regeln(*scroll, 1);
    }
    return REGEL_BUTTONS;
}

namespace {

// Only entries of the inputs and outputs in use count; values left in unused ones do not keep a
// rule.
bool rule_empty(int rule)
{
    for (int k = 0; k < prj.useinp; ++k)
        if (prj.usebase[rule][k] != -1) return false;
    for (int o = 0; o < prj.useout; ++o)
        if (prj.usebase[rule][MAX_INPUTS + o] != -1) return false;
    return true;
}

void remove_empty_rules()
{
    for (int rule = 0; rule < prj.userule;) {
        if (!rule_empty(rule)) {
            ++rule;
            continue;
        }
        // The following rules move down over the empty one, so the index stays put to test the
        // rule that arrived there. The freed last place is set to -1, which means empty in each
        // entry.
        std::memmove(prj.usebase[rule], prj.usebase[rule + 1], sizeof(fuzzy_rule) * (prj.userule - rule - 1));
        --prj.userule;
        std::memset(prj.usebase[prj.userule], -1, sizeof(fuzzy_rule));
    }
}

}  // namespace

int regel_compress(int* scroll)
{
    if (!project_defined() || prj.userule <= 0) return REGEL_NONE;
    mhide();
    click_knopf_tast(b9, true, true, "Compress", 0);
    if (!mouse_release(b9)) return REGEL_BUTTONS;
    mhide();
    // Measured before rules are removed, since the area to clear is that of the old, possibly
    // wider matrix.
    const int n = columns_in_view(std::clamp<int>(*scroll, 0, prj.userule - 1));
    remove_empty_rules();
    mark_changed(MOD_RULES_ALL);
    {
        // keep ends with this block, before graph_regeln draws in full-screen coordinates again.
        const gfx::SavedDrawing keep;
        bgi::setviewport(XSR - 5, YST - 22, XSR + n * XG + 5, YMAX - 3, true);
        bgi::clearviewport();
    }
    *scroll = 0;
    graph_regeln(0, 1);
    clamp_cursor();
    return REGEL_BUTTONS;
}

int variablen_editor(int row)
{
    return bearb_variable(row);
}
