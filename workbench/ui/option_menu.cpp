/*
 * Builds the options menu from the current settings, applies the chosen item and reports whether
 * another screen took over. The interrupt time is held in ANZ_TICKS as one less than the number of
 * 55 ms ticks, and is turned into ms for display and back again on entry. Since the link mode sets
 * the lowest time, option_menue ends each choice by clamping the ticks.
 */
#include "option_menu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input_boxes.h"
#include "input_source.h"
#include "link_options.h"
#include "message_boxes.h"
#include "project.h"
#include "screen_layout.h"
#include "selection_lists.h"
#include "simulation.h"
#include "surface_screen.h"
#include "timer_tick.h"

int16_t NullFlg = 0;

namespace {

// 0 ticks give 55 ms and MAX_TICKS gives 1818 * 55 = 99990, which still fits the five places of
// the menu line.
unsigned long cycle_ms()
{
    return (static_cast<unsigned long>(ANZ_TICKS) + 1) * 55;
}

// True when the surface screen was shown.
bool control_surface()
{
    if (prj.useinp < 1 || prj.useout < 1) {
        graph_wait(200, 200, "System not loaded!");
        return false;
    }
    if (prj.useinp < 2) {
        graph_wait(200, 200, "The control surface needs\ntwo inputs !");
        return false;
    }
    menue_flaeche();
    return true;
}

}  // namespace

// A time already allowed comes back unchanged, as (n + 1) * 55 ms converts to n ticks. Under the
// PLC link 0 ticks are raised to 3, or 220 ms.
void clamp_ticks()
{
    ANZ_TICKS = interrupt_ticks((static_cast<long>(ANZ_TICKS) + 1) * 55, min_ticks());
}

std::vector<std::string> option_lines()
{
    std::vector<std::string> lines = {"VELTRIC link          ", "Curve generator       ", "",
                                      "Interrupt [ms]  xxxxx ", "With zero line        ",
                                      "Control surface       "};
    char time[24];
    std::snprintf(time, sizeof time, "%5lu", cycle_ms());
    // Both replacements put in exactly five characters, so the lines keep their width.
    lines[3].replace(16, 5, std::string(time).substr(0, 5));
    lines[4].replace(17, 5, NullFlg ? " yes " : "  no ");
    // Items 0 and 1 are the two link modes.
    if (CommFlg == COMM_PLC || CommFlg == COMM_NONE)
        lines[CommFlg][20] = '\x11';
    return lines;
}

int16_t min_ticks()
{
    return CommFlg == COMM_PLC ? 3 : 0;
}

// Rounds up to whole ticks: 55 ms gives 0, 56 ms gives 1, which runs as 110 ms. Zero and negative
// times give the lowest value, and the limits apply before the result is narrowed.
int16_t interrupt_ticks(long ms, int16_t lowest)
{
    long ticks = ms > 0 ? (ms - 1) / 55 : 0;
    if (ticks < lowest)
        ticks = lowest;
    if (ticks > MAX_TICKS)
        ticks = MAX_TICKS;
    return static_cast<int16_t>(ticks);
}

bool option_menue()
{
    // Must outlive texts, which points into these strings.
    const std::vector<std::string> lines = option_lines();
    const char* texts[6];
    for (int i = 0; i < 6; ++i)
        texts[i] = lines[i].c_str();
    const int choice = graph_select_tast(h3.x1 - 2, h3.y2 + 9, texts, 6);
    if (choice < 0) {
        system_close();
        return false;
    }
    bool replaced = false;
    switch (choice) {
    case COMM_PLC:
    case COMM_NONE:
        system_close();
        CommFlg = static_cast<int16_t>(choice);
        if (choice == COMM_PLC)
            option_veltric();
        else if (prj.useinp > 0)
            simul_data(120, 50);
        break;
    case 3: {
        char prompt[40];
        std::snprintf(prompt, sizeof prompt, "Interrupt time (min.%3u ms): ",
                      static_cast<unsigned>((min_ticks() + 1) * 55));
        char value[24];
        std::snprintf(value, sizeof value, "%lu", cycle_ms());
        // Only Enter takes the time over. Text that is no number reads as 0 and so gives the
        // shortest time allowed.
        if (graph_eingzahl(h3.x1 - 2, h3.y2 + 9, prompt, value, 5) == 13)
            ANZ_TICKS = interrupt_ticks(std::strtol(value, nullptr, 10), min_ticks());
        break;
    }
    case 4:
        NullFlg = !NullFlg;
        break;
    case 5:
        replaced = control_surface();
        break;
    default:
        break;
    }
    clamp_ticks();
    system_close();
    return replaced;
}
