/*
 * Runs two nested dialogs that feed the fuzzy system with test inputs: one gives each input a
 * constant or a curve and shows the outputs, the other sets the limits and times of one curve.
 * Both work directly on simtyp, simmin, simmax, simrise and simfall, so leaving with Esc does not
 * bring back earlier values. A constant is kept in simmin, where simul_calc reads it. Each dialog
 * saves the screen below it, draws itself, loops over keys and over clicks turned into keys, and
 * restores the screen at the end.
 */
#include "simulation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "buttons.h"
#include "clock/clock.h"
#include "colours.h"
#include "curve_generator.h"
#include "fill_area.h"
#include "inference.h"
#include "input_boxes.h"
#include "key_codes.h"
#include "line_editor.h"
#include "mouse.h"
#include "raster/bgi.h"
#include "screen_layout.h"
#include "screen_save.h"
#include "selection_lists.h"
#include "sound/sound.h"
#include "variable_model.h"

namespace {

constexpr int data_width = 403;
constexpr int row_step = 24;
constexpr int param_width = 297;
constexpr int param_height = 160;
constexpr int beep_pause_ms = 50;

// graph_select returns an index into this list, so the enum below has to keep the same order.
const char* const kinds[] = {"Constant", "-Maximum-", "- Zero -", "-Minimum-", "Curve"};
enum { kind_constant, kind_maximum, kind_zero, kind_minimum, kind_curve };

graph_rect rect_of(int x1, int y1, int x2, int y2)
{
    return {static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
            static_cast<int16_t>(y2)};
}

int inputs()
{
    return std::clamp<int>(prj.useinp, 0, MAX_INPUTS);
}

int outputs()
{
    return std::clamp<int>(prj.useout, 0, MAX_OUTPUTS);
}

void default_text()
{
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
}

bool any_curve()
{
    for (int i = 0; i < inputs(); ++i)
        if (simtyp[i] == SIM_CURVE) return true;
    return false;
}

// Some rule in use concludes on the output and fired.
bool output_fired(int o)
{
    // Tells a real result from none: simul_calc prints "undef" for an output without such a rule.
    for (int r = 0; r < std::clamp<int>(prj.userule, 0, MAX_RULES); ++r)
        if (prj.usebase[r][MAX_INPUTS + o] != -1 && prj.regelakt[r] > 0) return true;
    return false;
}

// True when mouse_release accepts the press; otherwise the button is drawn released again and the
// dialog goes on.
bool confirm(const graph_rect& r, const char* label)
{
    click_knopf(r, true, true, label);
    if (mouse_release(r)) return true;
    click_knopf(r, false, true, label);
    return false;
}

// The dialog "Data of the curve generator" once placed.
struct data_dialog {
    int x, y, bottom;

    int row_y(int i) const { return y + 45 + row_step * i; }
    graph_rect number(int i) const { return rect_of(x + 17, row_y(i), x + 36, row_y(i) + 15); }
    graph_rect enter() const { return rect_of(x + 340, bottom - 25, x + 388, bottom - 10); }

    void number_button(int i, bool pressed) const
    {
        char label[4];
        std::snprintf(label, sizeof label, "%d", i + 1);
        // The last character is the hot one: "10" on the tenth button stands for key 0.
        click_knopf_tast(number(i), pressed, true, label, static_cast<int>(std::strlen(label)) - 1);
    }

    void value(int i) const
    {
        const int ry = row_y(i);
        // Wipes the whole field first because a graph and a number can follow each other in it.
        clear_ber(x + 145, ry - 1, x + 210, ry + 14, 10);
        if (simtyp[i] == SIM_CURVE) {
            simul_graph(x + 153, ry - 1, 46, 15, i, GrMenueMark, GrMenueBack);
        } else {
            char text[8];
            simul_text(text, "% f", simmin[i], 7);
            default_text();
            bgi::setcolor(GrMenueMark);
            bgi::outtextxy(x + 145, ry + 4, text);
        }
    }

    void draw() const
    {
        using namespace bgi;
        clear_ber(x, y, x + data_width, bottom, GrMenueBack);
        setcolor(GrMenueRand);
        rectangle(x + 2, y + 2, x + data_width - 2, bottom - 2);
        default_text();
        setcolor(GrMenueText);
        outtextxy(x + 16, y + 15, "Data of the curve generator");
        setcolor(GrMenueRand);
        line(x + 15, y + 30, x + 388, y + 30);
        line(x + 15, bottom - 37, x + 388, bottom - 37);
        line(x + 215, y + 30, x + 215, bottom - 37);
        click_knopf(enter(), false, true, "Enter");
        for (int i = 0; i < inputs(); ++i) {
            number_button(i, false);
            default_text();
            setcolor(GrMenueText);
            outtextxy(x + 45, row_y(i) + 4, prj.eing_name[i]);
            value(i);
        }
        for (int o = 0; o < outputs(); ++o) {
            default_text();
            setcolor(GrMenueText);
            outtextxy(x + 232, y + 49 + row_step * o, prj.ausg_name[o]);
        }
    }

    // The curve dialog stays on the screen below the chosen row.
    void edit_curve(int i) const
    {
        // An input that was no curve starts with its full range and equal times; an existing curve
        // keeps its parameters.
        if (simtyp[i] != SIM_CURVE) {
            simmin[i] = prj.gri[i][0];
            simmax[i] = prj.gri[i][1];
            simrise[i] = simfall[i] = 100;
        }
        // Moves the dialog up where it would pass the lower edge: with YMAX 479 its top is at most
        // 314.
        const int py = std::clamp(row_y(i) + 20, 5, std::max(5, YMAX - param_height - 5));
        simul_parameter(x + 53, py, i);
        // Equal limits make no curve, so the input becomes a constant at that value.
        simtyp[i] = simmin[i] < simmax[i] ? SIM_CURVE : SIM_CONSTANT;
    }

    // Only Enter takes the text over. After another closing key or an unreadable number simmin
    // keeps its value, and as choose has already set SIM_CONSTANT, a former curve then stays at
    // its minimum.
    void edit_constant(int i) const
    {
        char text[8];
        simul_text(text, "%f", simmin[i], 6);
        if (graph_eingzahl(x + 143, y + 54 + row_step * i, "Constant: ", text, 6) != key::enter) return;
        float v;
        if (parse_number(text, &v))
            simmin[i] = v;
        else
            sound::beep();
    }

    void choose(int i) const
    {
        number_button(i, true);
        const int kind = graph_select(x + 27, y + 54 + row_step * i, kinds, 5);
        switch (kind) {
        case kind_constant:
            simtyp[i] = SIM_CONSTANT;
            edit_constant(i);
            break;
        case kind_maximum:
        case kind_zero:
        case kind_minimum:
            simtyp[i] = SIM_CONSTANT;
            simmin[i] = kind == kind_maximum ? prj.gri[i][1] : kind == kind_minimum ? prj.gri[i][0] : 0;
            break;
        case kind_curve:
            edit_curve(i);
            break;
        // Nothing was chosen: type and value stay, so only the button is released.
        default:
            number_button(i, false);
            return;
        }
        mhide();
        value(i);
        number_button(i, false);
    }

    // The key a click stands for, or the code itself.
    int click_key(int code, int mx, int my) const
    {
        if (code != key::left_button) return code;
        if (strictly_inside(enter(), mx, my)) return key::enter;
        // Index 9 maps to '0', which run turns back into 9; a click elsewhere returns the button
        // code and is ignored there.
        for (int i = 0; i < inputs(); ++i)
            if (strictly_inside(number(i), mx, my)) return i == 9 ? '0' : '1' + i;
        return code;
    }

    int run() const
    {
        for (;;) {
            // Calculated before each wait, so the outputs follow every change made by choose.
            simul_calc(x + 332, y + 49, row_step);
            int mx = 0, my = 0;
            int code = key_upper(mouse_taste(&mx, &my));
            if (code == key::right_button) code = key::esc;
            code = click_key(code, mx, my);
            if (code == key::esc) return key::esc;
            if (code == key::enter) {
                if (confirm(enter(), "Enter")) return key::enter;
                continue;
            }
            if (code >= '0' && code <= '9') {
                const int i = code == '0' ? 9 : code - '1';
                if (i < inputs()) choose(i);
            }
        }
    }
};

// The curve dialog of one input.
struct curve_dialog {
    int x, y, input;

    graph_rect maximum() const { return rect_of(x + 227, y + 29, x + 283, y + 46); }
    graph_rect minimum() const { return rect_of(x + 227, y + 79, x + 283, y + 96); }
    graph_rect cycle() const { return rect_of(x + 184, y + 106, x + 216, y + 123); }
    graph_rect duty() const { return rect_of(x + 184, y + 129, x + 216, y + 146); }
    graph_rect enter() const { return rect_of(x + 234, y + 130, x + 282, y + 145); }

    // Underlines the character at index hot, the key that selects the field: "Minimum:" uses 2,
    // its n, since M is taken by "Maximum:".
    static void label(int lx, int ly, const char* text, int hot)
    {
        using namespace bgi;
        outtextxy(lx, ly, text);
        const int x1 = lx + textwidth(std::string_view(text, hot));
        const int x2 = x1 + textwidth(std::string_view(text + hot, 1)) - 1;
        const int uy = ly + textheight(text) + 1;
        line(x1, uy, x2, uy);
    }

    void show_float(const graph_rect& box, float v) const
    {
        char text[8];
        simul_text(text, "%f", v, 6);
        simul_anz(box, text);
    }

    // The cycle time is rise plus fall and the duty factor is the share of rise in percent: 50 and
    // 150 give 200 and 25. A total of 0 shows 0 instead of dividing.
    void show_times() const
    {
        const int total = simrise[input] + simfall[input];
        char text[16];
        std::snprintf(text, sizeof text, "%3d", total);
        simul_anz(cycle(), text);
        std::snprintf(text, sizeof text, "%3d", total > 0 ? 100 * simrise[input] / total : 0);
        simul_anz(duty(), text);
    }

    void draw() const
    {
        using namespace bgi;
        click_knopf(rect_of(x + 2, y + 2, x + 295, y + 158), false, false, "");
        click_knopf(enter(), false, true, "Enter");
        setcolor(5);
        settextstyle(SMALL_FONT, HORIZ_DIR, 4);
        settextjustify(LEFT_TEXT, TOP_TEXT);
        label(x + 227, y + 12, "Maximum:", 0);
        label(x + 227, y + 62, "Minimum:", 2);
        label(x + 15, y + 108, "Cycle Time     [10 to 400]:", 0);
        label(x + 15, y + 131, "Duty Factor    [0 to 100%]:", 0);
        show_float(maximum(), simmax[input]);
        show_float(minimum(), simmin[input]);
        show_times();
        setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
        setcolor(8);
        rectangle(x + 14, y + 14, x + 216, y + 96);
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    }

    // Edits a limit; the other limit bounds it.
    void edit_limit(const graph_rect& box, float* limit, bool is_maximum) const
    {
        char text[8];
        if (simul_eing(box, 6, text) == key::enter) {
            float v;
            if (!parse_number(text, &v)) {
                sound::beep();
            } else {
                *limit = v;
                const float other = is_maximum ? simmin[input] : simmax[input];
                // A maximum below the minimum, or the reverse, is set equal to the other limit
                // with a beep: with minimum 20, an entered maximum of 5 becomes 20.
                if (is_maximum ? *limit < other : *limit > other) {
                    *limit = other;
                    sound::beep();
                }
            }
        }
        show_float(box, *limit);
    }

    // set stores the entered number for the input and returns false when it refuses it. Both boxes
    // come from the same rise and fall, so both are redrawn whichever was edited.
    void edit_time(const graph_rect& box, bool (*set)(int, long)) const
    {
        char text[4];
        if (simul_eing(box, 3, text) == key::enter) {
            char* end = nullptr;
            const long v = std::strtol(text, &end, 10);
            if (end == text || !set(input, v)) sound::beep();
        }
        clk::sleep_ms(beep_pause_ms);
        show_times();
    }

    int click_key(int code, int mx, int my) const
    {
        if (code != key::left_button) return code;
        if (strictly_inside(maximum(), mx, my)) return 'M';
        if (strictly_inside(minimum(), mx, my)) return 'N';
        if (strictly_inside(cycle(), mx, my)) return 'C';
        if (strictly_inside(duty(), mx, my)) return 'D';
        if (strictly_inside(enter(), mx, my)) return key::enter;
        return code;
    }

    void run() const
    {
        for (;;) {
            // Redrawn on each pass so that an edit shows at once in the curve.
            simul_graph(x + 15, y + 15, 200, 80, input, 5, LightGray);
            int mx = 0, my = 0;
            int code = key_upper(mouse_taste(&mx, &my));
            if (code == key::right_button) code = key::esc;
            switch (click_key(code, mx, my)) {
            case 'M':
                edit_limit(maximum(), &simmax[input], true);
                break;
            case 'N':
                edit_limit(minimum(), &simmin[input], false);
                break;
            case 'C':
                edit_time(cycle(), simul_set_cycle);
                break;
            case 'D':
                edit_time(duty(), simul_set_duty);
                break;
            case key::enter:
                if (confirm(enter(), "Enter")) return;
                break;
            case key::esc:
                return;
            // Also reached by a click outside the fields, which keeps the button code.
            default:
                sound::beep();
                break;
            }
        }
    }
};

}  // namespace

// The height is 24 per row plus 86. Where it would pass YMAX - 5 the dialog moves up: with YMAX
// 479, y 300 and 10 rows the result runs from 148 to 474.
graph_rect simul_data_rect(int x, int y)
{
    const int rows = std::max(inputs(), outputs());
    int bottom = y + row_step * rows + 86;
    if (bottom > YMAX - 5) {
        bottom = YMAX - 5;
        y = YMAX - row_step * rows - 91;
    }
    return rect_of(x, y, x + data_width, bottom);
}

int simul_data(int x, int y)
{
    const graph_rect r = simul_data_rect(x, y);
    // simul_data_rect may have moved the dialog up, so y is the real top only from here on.
    y = r.y1;
    const int bottom = r.y2;
    const data_dialog dialog{x, y, bottom};
    const int middle = y + (bottom - y) / 2;
    mhide();
    saved_area upper, lower;
    // The two parts meet at middle without overlap and together cover the whole dialog.
    upper.save(x, y, x + data_width, middle);
    lower.save(x, middle + 1, x + data_width, bottom);
    dialog.draw();
    const int result = dialog.run();
    mhide();
    lower.restore();
    upper.restore();
    default_text();
    return result;
}

void simul_parameter(int x, int y, int input)
{
    const curve_dialog dialog{x, y, input};
    mhide();
    saved_area saved;
    // When called from edit_curve this saves part of the data dialog, which therefore needs no
    // redrawing afterwards.
    saved.save(x, y, x + param_width, y + param_height);
    dialog.draw();
    dialog.run();
    mhide();
    saved.restore();
    default_text();
}

void simul_calc(int x, int y, int spacing)
{
    const int n = outputs();
    if (n == 0) return;
    clear_ber(x, y, x + 56, y + spacing * (n - 1) + 8, GrMenueBack);
    const bool curve = any_curve();
    float values[MAX_OUTPUTS] = {};
    if (!curve) {
        float in[MAX_INPUTS] = {};
        for (int i = 0; i < inputs(); ++i) in[i] = simmin[i];
        modfuzzy(in, values);
    }
    default_text();
    bgi::setcolor(GrMenueText);
    for (int o = 0; o < n; ++o) {
        char text[8];
        if (curve)
            std::snprintf(text, sizeof text, " ???");
        else if (output_fired(o))
            simul_text(text, "% f", values[o], 7);
        else
            std::snprintf(text, sizeof text, " undef");
        bgi::outtextxy(x, y + spacing * o, text);
    }
}

void simul_graph(int x, int y, int width, int height, int input, int line_colour, int background)
{
    using namespace bgi;
    const gfx::SavedDrawing keep;
    // From here on drawing is relative to the box and clipped to it, so the last ramp may run past
    // the right edge.
    setviewport(x, y, x + width, y + height, true);
    clear_ber(0, 0, width, height, background);
    const double lo = prj.gri[input][0], hi = prj.gri[input][1];
    // Pixels per unit; 0 for an empty range avoids the division and puts every value on the top
    // line.
    const double per_unit = hi > lo ? height / (hi - lo) : 0;
    // Screen y grows downwards: with a range of 0 to 100 and height 80, value 25 lies at 60. The
    // limit of 10000 keeps the conversion to int in range for values far outside.
    const auto level = [&](float v) {
        return static_cast<int>(std::clamp((hi - v) * per_unit, -10000.0, 10000.0));
    };
    const int top = level(simmax[input]);
    const int base = level(simmin[input]);
    // 400 samples span the width.
    const int rise = std::max(1, width * simrise[input] / 400);
    // At least 1 pixel each, since the loop below would never end with both at 0. Width 200 and
    // times of 100 give ramps of 50 pixels, thus two cycles.
    const int fall = std::max(1, width * simfall[input] / 400);
    setcolor(line_colour);
    int px = 0;
    moveto(0, base);
    while (px <= width) {
        px += rise;
        lineto(px, top);
        px += fall;
        lineto(px, base);
    }
}

void simul_anz(const graph_rect& box, const char* text)
{
    using namespace bgi;
    clear_ber(box.x1, box.y1, box.x2, box.y2, LightGray);
    setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
    setcolor(8);
    rectangle(box.x1, box.y1, box.x2, box.y2);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    default_text();
    setcolor(13);
    // simul_eing starts its entry at the same offset, so typing appears where the value stood.
    outtextxy(box.x1 + 4, box.y1 + 5, text);
}

// Borrows the global entry colours for the call and puts them back whatever key closed it. buffer
// starts empty, so the old value is not offered for editing; the callers give it room for length
// characters and the terminator.
int simul_eing(const graph_rect& box, int length, char* buffer)
{
    const int16_t back = GrEingBack, typed = GrEingTast;
    GrEingBack = LightGray;
    GrEingTast = 13;
    default_text();
    buffer[0] = '\0';
    const int closing = zeilen_eing_zahl(box.x1 + 4, box.y1 + 5, buffer, length);
    GrEingBack = back;
    GrEingTast = typed;
    return closing;
}
