/*
 * Starts a new project from typed answers and edits the inputs, outputs and rules of the current
 * one. In a rule the input entries come first and the output entries start at MAX_INPUTS, however
 * many inputs are in use; -1 is an empty entry. The form's buttons all lead to einaus_check, which
 * changes prj directly and records that in changed, from which einaus_menue takes its result.
 * Results are key codes: 13 for done, 27 for cancelled or refused.
 */
#include "project_definition.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "buttons.h"
#include "clock/clock.h"
#include "colours.h"
#include "fill_area.h"
#include "form_engine.h"
#include "line_editor.h"
#include "mouse.h"
#include "name_check.h"
#include "project.h"
#include "raster/bgi.h"
#include "rule_editor.h"
#include "selection_lists.h"
#include "sound/sound.h"

// The rule range for "Clear", counted from 1 with both ends included. The form's fields edit these
// variables directly.
int16_t vonrule = 1, bisrule = 0;

namespace {

// Enter also closes the form; only a done action counts as a change.
bool changed = false;

constexpr int field_x = 225;
constexpr int field_len = 8;
constexpr int field_colour = 10;

// The box the line editor uses for a field at (field_x, y).
void clear_field(int y)
{
    clear_ber(field_x - 2, y - 2, field_x + field_len * 8, y + 8, field_colour);
}

void show_field(int y, const char* text)
{
    clear_field(y);
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
    bgi::setcolor(White);
    bgi::outtextxy(field_x, y, text);
}

// Asks for a count in lo..hi until one is given; false on Esc. Text that is no
// number leaves count as it was.
bool ask_count(int y, int lo, int hi, int16_t& count)
{
    do {
        char buf[field_len + 1] = "";
        if (zeilen_eing_zahl(field_x, y, buf, field_len) == 27) return false;
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(buf, &end, 10);
        // The range is checked on the long, because 65537 narrowed to int16_t would pass as 1. A
        // refused number becomes 0, which must lie below lo so that the loop asks again.
        if (end != buf) count = static_cast<int16_t>(errno == 0 && v >= lo && v <= hi ? v : 0);
    } while (count < lo || count > hi);
    char text[8];
    std::snprintf(text, sizeof text, "%d", count);
    show_field(y, text);
    return true;
}

// Needed once the name is stored: a cancelled count must not leave a named project without
// variables.
void abandon()
{
    prj.useinp = prj.useout = 0;
    prj.projname[0] = '\0';
}

// So that the press that triggered an action does not reach the next widget.
void wait_button_up()
{
    mouse_release(graph_rect{0, 0, 0, 0});
}

// Returns 27 without setting changed, so a refused action does not count as an edit.
int refuse()
{
    sound::beep();
    wait_button_up();
    return 27;
}

// k is the new last index, so k = 2 is named Input03. The variable starts with the range -1..1 and
// no membership functions, and its entry is emptied in all rows of the rule table, not just those
// in use.
void new_input(int k)
{
    std::snprintf(prj.eing_name[k], sizeof prj.eing_name[k], "Input%02d", k % MAX_INPUTS + 1);
    prj.gri[k][0] = -1.0f;
    prj.gri[k][1] = 1.0f;
    prj.usembi[k] = 0;
    for (auto& rule : prj.usebase) rule[k] = -1;
}

void new_output(int o)
{
    std::snprintf(prj.ausg_name[o], sizeof prj.ausg_name[o], "Output%02d", o % MAX_OUTPUTS + 1);
    prj.gro[o][0] = -1.0f;
    prj.gro[o][1] = 1.0f;
    prj.usembo[o] = 0;
    for (auto& rule : prj.usebase) rule[MAX_INPUTS + o] = -1;
}

// Rows from+1 .. count-1 of a table move down one place.
template <class Row>
void shift_down(Row* rows, int from, int count)
{
    // Overwrites row from and leaves the last row in place as a leftover: with from = 1 and count
    // = 4, rows 2 and 3 move to 1 and 2, and row 3 keeps its old contents. The caller has to lower
    // the count.
    for (int i = from; i + 1 < count; ++i) std::memcpy(&rows[i], &rows[i + 1], sizeof(Row));
}

// The rule entries of the later variables move down too; the freed one is empty.
void shift_rule_entries(int first_entry, int from, int count)
{
    for (int r = 0; r < prj.userule; ++r) {
        signed char* entries = prj.usebase[r] + first_entry;
        shift_down(entries, from, count);
        // Without this the last variable's entry would stand twice in the rule and turn up again
        // with the next variable in that place.
        entries[count - 1] = -1;
    }
}

// All tables indexed by input must shift together, or names, ranges and rule entries would belong
// to different inputs. The count drops last, since each shift needs the old one.
void remove_input(int k)
{
    shift_down(prj.eing_name, k, prj.useinp);
    shift_down(prj.eing_mbf, k, prj.useinp);
    shift_down(prj.eing_memb, k, prj.useinp);
    shift_down(prj.gri, k, prj.useinp);
    shift_down(prj.usembi, k, prj.useinp);
    shift_rule_entries(0, k, prj.useinp);
    --prj.useinp;
}

void remove_output(int o)
{
    shift_down(prj.ausg_name, o, prj.useout);
    shift_down(prj.ausg_mbf, o, prj.useout);
    shift_down(prj.ausg_memb, o, prj.useout);
    shift_down(prj.gro, o, prj.useout);
    shift_down(prj.usembo, o, prj.useout);
    shift_rule_entries(MAX_INPUTS, o, prj.useout);
    --prj.useout;
}

// Picks a variable from the list of names; -1 on Esc.
template <int N, int L>
int pick(int x, int y, const char (&names)[N][L], int count)
{
    const char* texts[N];
    for (int i = 0; i < count; ++i) texts[i] = names[i];
    return graph_select(x, y, texts, count);
}

}  // namespace

int neu_definieren()
{
    // The old project is given up before the first question, so Esc leaves an empty project and
    // does not bring the old one back.
    prj.useinp = prj.useout = prj.userule = 0;
    prj.projname[0] = '\0';
    cursor_home();

    using namespace bgi;
    mhide();
    click_knopf(graph_rect{13, 155, 400, 235}, true, false, "");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(White);
    outtextxy(25, 165, "Name of fuzzy project:");
    outtextxy(25, 185, "No. of inputs [1..10]:");
    outtextxy(25, 205, "No. of outputs [1..4]:");
    for (int y : {165, 185, 205}) clear_field(y);

    // A refused name is typed again from an empty field, so Esc still cancels.
    char name[field_len + 1];
    do {
        name[0] = '\0';
        clear_field(165);
        if (zeilen_eing_name(field_x, 165, name, field_len) == 27) return 27;
        // Done before the check, so that name_allowed sees the name as it will be stored. The
        // unsigned char cast is needed because toupper is undefined for other negative values than
        // EOF.
        for (char* c = name; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    } while (!name_allowed(name));
    clear_ber(field_x, 165, 390, 185, field_colour);
    show_field(165, name);
    set_name(prj.projname, sizeof prj.projname, name);

    int16_t inputs = 0, outputs = 0;
    // Esc at the inputs skips the question for the outputs. Both counts start at 0, so an empty
    // answer cannot pass as a valid count.
    if (!ask_count(185, 1, MAX_INPUTS, inputs) || !ask_count(205, 1, MAX_OUTPUTS, outputs)) {
        abandon();
        return 27;
    }
    clk::sleep_ms(500);
    define_project(name, inputs, outputs);
    return 13;
}

// Together with bistest keeps from <= to. To move the range 1..3 to 5..8, "to" has to be changed
// first, since 5 is refused while bisrule is 3.
bool vontest(int16_t v)
{
    return v >= 1 && v <= prj.userule && v <= bisrule;
}

bool bistest(int16_t v)
{
    return v >= 1 && v <= prj.userule && v >= vonrule;
}

int einaus_check(int key)
{
    switch (key) {
        case 'A':
            if (prj.useinp >= MAX_INPUTS) return refuse();
            // The old count is the index of the new variable; the count is raised in the same
            // step.
            new_input(prj.useinp++);
            break;
        case 'D':
            if (prj.useout >= MAX_OUTPUTS) return refuse();
            new_output(prj.useout++);
            break;
        case 'E': {
            // The last input cannot be deleted, nor the last output below.
            if (prj.useinp < 2) return refuse();
            const int k = pick(58, 145, prj.eing_name, prj.useinp);
            if (k < 0) return 27;
            remove_input(k);
            changed = true;
            return 13;
        }
        case 'L': {
            if (prj.useout < 2) return refuse();
            const int o = pick(154, 145, prj.ausg_name, prj.useout);
            if (o < 0) return 27;
            remove_output(o);
            changed = true;
            return 13;
        }
        case 'C':
            // The range is tested again here, as it indexes the rule table directly.
            if (prj.userule <= 0 || !vontest(vonrule) || !bistest(bisrule)) return refuse();
            // Empties the rules but keeps their number: 2..4 clears rows 1, 2 and 3. Filling bytes
            // with -1 works because the entries are signed chars.
            for (int r = vonrule - 1; r < bisrule; ++r) std::memset(prj.usebase[r], -1, sizeof(fuzzy_rule));
            break;
        default:
            return 27;
    }
    changed = true;
    wait_button_up();
    return 13;
}

int einaus_menue()
{
    // Set on each call, because the static fields below are built only once and just point to
    // these variables.
    vonrule = 1;
    bisrule = prj.userule;
    static menue_label heading(15, 15, 0, "Inputs      Outputs      Rules ");
    static menue_line under_heading(15, 30, 271, 30);
    static menue_line left_column(95, 15, 95, 87);
    static menue_line right_column(191, 15, 191, 87);
    static menue_button add_input('A', 15, 45, 79, 60, 1, "Add", einaus_check);
    static menue_button delete_input('E', 15, 72, 79, 87, 2, "Delete", einaus_check);
    static menue_button add_output('D', 111, 45, 175, 60, 2, "Add", einaus_check);
    static menue_button delete_output('L', 111, 72, 175, 87, 3, "Delete", einaus_check);
    static menue_label from(212, 39, 1, "from");
    static menue_label to(212, 57, 1, "to");
    static menue_int from_field('F', 250, 39, 2, &vonrule, vontest);
    static menue_int to_field('T', 250, 57, 2, &bisrule, bistest);
    static menue_button clear('C', 207, 72, 271, 87, 1, "Clear", einaus_check);
    static menue_item* const items[] = {&heading,      &under_heading, &left_column, &right_column, &add_input,
                                        &delete_input, &add_output,    &delete_output, &from,       &to,
                                        &from_field,   &to_field,      &clear};
    // Still holds the result of the last run until it is cleared here.
    changed = false;
    // Without rules only the first 10 items are shown, which drops both number fields and "Clear".
    // Those three must therefore stay last in items.
    graph_menue(50, 50, 336, 152, items, prj.userule > 0 ? 13 : 10);
    return changed ? 13 : 27;
}
