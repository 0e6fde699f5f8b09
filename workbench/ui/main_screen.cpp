/*
 * Draws the main screen and runs its command loop. haupt_menue takes a key or a click, turns a
 * click on a button into the matching letter, and serves both through one switch. The results of
 * the menus and rule functions decide between a complete graph_rahmen, a redraw of the variables
 * and a mere update of the status lines. graph_rahmen does not draw the rule buttons, so code that
 * calls it inside the loop must also see that the buttons flag is set.
 */
#include "main_screen.h"

#include <algorithm>
#include <cstdio>

#include "buttons.h"
#include "colours.h"
#include "file_menu.h"
#include "fill_area.h"
#include "key_codes.h"
#include "message_boxes.h"
#include "monitoring.h"
#include "mouse.h"
#include "option_menu.h"
#include "pcx.h"
#include "plc_commands.h"
#include "rule_editor.h"
#include "project.h"
#include "raster/bgi.h"
#include "screen/screen.h"
#include "screen_layout.h"
#include "timer_tick.h"

int16_t StartAnz = 1;

namespace {

bool defined()
{
    return prj.useinp > 0 && prj.useout > 0;
}

void status_line(int y, const char* text)
{
    using namespace bgi;
    // The whole strip is cleared first, since a shorter text would otherwise leave the end of a
    // longer one standing.
    clear_ber(h2.x1, y - 4, h3.x2, y + 10, 8);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(Yellow);
    outtextxy(h2.x1 + 3, y, text);
}

void rule_buttons()
{
    click_knopf_tast(b8, false, prj.userule < MAX_RULES, "Add Rule", 0);
    click_knopf_tast(b9, false, prj.userule > 0, "Compress", 0);
    click_knopf_tast(b10, false, true, "Monitoring", 0);
}

void draw_variables(int scroll)
{
    graph_einaus();
    graph_regeln(scroll, 1);
}

void transfer()
{
    click_knopf_tast(h2, true, true, "Transfer", 0);
    if (mouse_release(h2)) {
        if (defined())
            plc_send();
        else
            graph_wait(200, 200, "System not loaded!");
    }
    click_knopf_tast(h2, false, true, "Transfer", 0);
}

// True when the monitoring screen was shown and the main screen must be
// drawn again.
bool monitoring(bool& buttons)
{
    click_knopf_tast(b10, true, true, "Monitoring", 0);
    // Set before any return, so that the loop draws the button released again even if the user
    // lets go elsewhere or declines the question.
    buttons = true;
    if (!mouse_release(b10))
        return false;
    if (prj.ModUFlg != 0 && CommFlg != COMM_NONE &&
        graph_frage(120, 200,
                    "The changes are not transfered to \n the PLC !\nDo you really want to change over\nto the "
                    "monitoring mode?") == 'N')
        return false;
    menue_beobachten();
    return true;
}

}  // namespace

void standard_farben(int driver, bool mono)
{
    using namespace bgi;
    if (mono || getmaxcolor() < 15) {
        set_monochrom();
        // With fewer than 16 colours the named colours shrink to the values 0 and 1, and the
        // palette entries set further down are skipped.
        LightGray = White = Yellow = 0;
        Red = 1;
        return;
    }
    if (driver == EGA) {
        // The EGA table pairs a palette entry with one of the 64 EGA colour numbers. The other
        // table gives red, green and blue from 0 to 63, so {4, 35, 0, 0} makes entry 4 a dark red.
        const int entries[][2] = {{11, 40}, {13, 0}, {5, 8}, {10, 24}, {4, 4}};
        for (const auto& e : entries) setpalette(e[0], e[1]);
    } else {
        const int entries[][4] = {{13, 0, 0, 0},   {5, 0, 0, 23},  {8, 20, 20, 20}, {4, 35, 0, 0},
                                  {10, 0, 20, 20}, {11, 25, 0, 25}, {2, 0, 40, 0},  {7, 40, 40, 40},
                                  {12, 63, 25, 25}, {14, 55, 55, 0}};
        for (const auto& e : entries) setrgbpalette(e[0], e[1], e[2], e[3]);
    }
    setbkcolor(8);
}

const char* projekt_text()
{
    static char text[64];
    // Characters 30 and 31 are small arrowheads in the PC character set, up for unsaved changes
    // and down for changes not sent to the PLC. The spaces in their place keep the name in the
    // same column. The buffer is static, so the next call overwrites the text.
    std::snprintf(text, sizeof text, "%c %c %s %s", prj.ModWFlg ? 30 : ' ', prj.ModUFlg ? 31 : ' ',
                  prj.projname, IntFlg ? "(Integer)" : "");
    return text;
}

const char* koppl_text()
{
    static char text[64];
    // A PC timer tick lasts about 55 ms, so ANZ_TICKS 1 shows as 110 ms.
    const uint32_t ms = (static_cast<uint32_t>(ANZ_TICKS) + 1) * 55;
    std::snprintf(text, sizeof text, "    %-8s %3lu ms", CommFlg == COMM_PLC ? "VELTRIC" : CommFlg == COMM_NONE ? "none" : "",
                  static_cast<unsigned long>(ms));
    return text;
}

const char* progress_text(const char* what, int done, int total)
{
    static char text[64];
    // The clamp keeps the share within 0 to 100: 3 of 8 gives 37, and 9 of 8 gives 100. A total of
    // 0 counts as finished, which also avoids the division by zero.
    const long share = total > 0 ? 100L * std::clamp(done, 0, total) / total : 100;
    std::snprintf(text, sizeof text, "    %-9s %3ld %%", what, share);
    return text;
}

void progress_anz(const char* what, int done, int total)
{
    // This is the line that koppl_anz uses for the link, so the progress stays there until
    // koppl_anz or graph_rahmen draws it again.
    status_line(h2.y2 + 40, progress_text(what, done, total));
    screen::refresh();
}

void projekt_anz()
{
    status_line(h2.y2 + 25, projekt_text());
}

void koppl_anz()
{
    status_line(h2.y2 + 40, koppl_text());
}

void graph_rahmen(int scroll, int driver)
{
    using namespace bgi;
    bild_rahmen();
    line(2, 115, XMAX - 2, 115);
    ShowPCX(driver, 483, 15, Korvalin, Korvalin_Size);
    click_knopf_tast(h1, false, true, "File", 0);
    click_knopf_tast(h2, false, true, "Transfer", 0);
    click_knopf_tast(h3, false, true, "Options", 0);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(White);
    outtextxy(h1.x1 + 5, h1.y2 + 25, "Project:");
    outtextxy(h1.x1 + 5, h1.y2 + 40, "Link:");
    projekt_anz();
    koppl_anz();
    draw_variables(scroll);
}

void haupt_menue(int driver)
{
    graph_rahmen(0, driver);
    // These copies hold what the status line shows at the moment. The loop compares them with the
    // live flags, so a function that changes the project need not redraw the line itself.
    uint32_t shown_w = prj.ModWFlg, shown_u = prj.ModUFlg;
    int16_t shown_int = IntFlg;
    if (StartAnz && !MouseFlg)
        graph_delay(170, 150, "Mouse not connected !", 1000);
    StartAnz = 0;
    int scroll = 0;
    bool buttons = true;
    int command = 0;
    while (command != 27) {
        rect_drw();
        // The flag stays set while no project is defined, so the buttons appear in the first pass
        // after one has been loaded or defined.
        if (buttons && defined()) {
            buttons = false;
            rule_buttons();
        }
        if (prj.ModWFlg != shown_w || prj.ModUFlg != shown_u || IntFlg != shown_int) {
            shown_w = prj.ModWFlg;
            shown_u = prj.ModUFlg;
            shown_int = IntFlg;
            projekt_anz();
        }
        int x = 0, y = 0;
        if (StartFlg) {
            command = 'F';
        } else {
            command = key_upper(mouse_taste(&x, &y));
        }
        int edited = REGEL_NONE;
        if (command == key::left_button) {
            // The rules get the click before the buttons do. If they used it, command becomes 0,
            // which keeps the default branch from passing it on to regel_taste as well.
            edited = regel_click(x, y, &scroll);
            if (edited != REGEL_NONE) command = 0;
            else if (strictly_inside(b8, x, y)) command = 'A';
            else if (strictly_inside(b9, x, y)) command = 'C';
            else if (strictly_inside(b10, x, y)) command = 'M';
            else if (strictly_inside(h1, x, y)) command = 'F';
            else if (strictly_inside(h2, x, y)) command = 'T';
            else if (strictly_inside(h3, x, y)) command = 'O';
        }
        switch (command) {
        case 'F': {
            click_knopf_tast(h1, true, true, "File", 0);
            const int result = datei_menue();
            click_knopf_tast(h1, false, true, "File", 0);
            // Only these two results bring other variables; after a save the status line is
            // enough. Clearing starts at 118, below the dividing line at 115, so the upper part
            // with the menu buttons stays.
            if (result == 'L' || result == 'N') {
                clear_ber(3, 118, XMAX - 3, YMAX - 3, 0);
                buttons = true;
                scroll = 0;
                draw_variables(scroll);
            }
            projekt_anz();
            // Any other result becomes 0, because the loop ends on 27 alone.
            command = result == 27 ? 27 : 0;
            break;
        }
        case 'M':
            if (defined() && monitoring(buttons))
                graph_rahmen(scroll, driver);
            break;
        case 'O':
            click_knopf_tast(h3, true, true, "Options", 0);
            // True asks for the complete screen, which also draws the Options button released;
            // otherwise the button and the two status lines are brought up to date one by one.
            if (option_menue()) {
                graph_rahmen(scroll, driver);
                buttons = true;
                break;
            }
            click_knopf_tast(h3, false, true, "Options", 0);
            koppl_anz();
            projekt_anz();
            break;
        case 'T':
            transfer();
            break;
        case key::esc:
            command = 0;  // only "End of program" leaves the program
            break;
        case 'A':
            edited = regel_add(&scroll);
            break;
        case 'C':
            edited = regel_compress(&scroll);
            break;
        default:
            if (command != 0)
                edited = regel_taste(command, &scroll);
            break;
        }
        if (edited == REGEL_SCREEN)
            graph_rahmen(scroll, driver);
        // REGEL_SCREEN belongs here too, because the full redraw just above leaves the rule
        // buttons out.
        if (edited == REGEL_BUTTONS || edited == REGEL_SCREEN)
            buttons = true;
    }
}
