// Renders every widget state of the workbench toolkit into PNG files,
// headless, in colour and in monochrome:
//   ui-gallery OUTDIR
//   ui-gallery --interactive [--fullscreen]   a form to type into, in a window
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "buttons.h"
#include "cli/checked_output.h"
#include "cli/command_line.h"
#include "colours.h"
#include "diagram.h"
#include "fonts/fonts.h"
#include "form_engine.h"
#include "input_boxes.h"
#include "line_editor.h"
#include "message_boxes.h"
#include "mouse.h"
#include "pcx.h"
#include "raster/bgi.h"
#include "screen/screen.h"
#include "selection_lists.h"
#include "title_screen.h"

namespace {

// Driver numbers for the pictures: 9 goes with the screen of 480 lines, 3 with the one of 350.
constexpr int vga_driver = 9;
constexpr int ega_driver = 3;

// Screens are given its address, so it has to outlive them; main fills it before any screen opens.
fonts::FontSet font_set;
std::string out_dir;
// Read by the file names, the colours and the title screen, so it must be set before a shot
// starts.
bool mono = false;
// Counts screens that would not open and pictures that save could not write. The other shots go
// on, and the count decides the final status.
int failures = 0;

// The workbench's palette and shared colours, as its start-up sets them.
void workbench_colours()
{
    using namespace bgi;
    // The colours are shared variables that the monochrome branch overwrites, so each screen first
    // puts them back.
    reset_colours();
    if (mono) {
        set_monochrom();
        LightGray = White = Yellow = 0;
        Red = 1;
        return;
    }
    const struct {
        int entry, r, g, b;
    } entries[] = {{13, 0, 0, 0},    {5, 0, 0, 23},   {8, 20, 20, 20},  {4, 35, 0, 0},    {10, 0, 20, 20},
                   {11, 25, 0, 25},  {2, 0, 40, 0},   {7, 40, 40, 40},  {12, 63, 25, 25}, {14, 55, 55, 0}};
    for (const auto& e : entries) setrgbpalette(e.entry, e.r, e.g, e.b);
    setbkcolor(8);
}

// The prefix keeps the two passes apart: "form" becomes OUTDIR/form.png and then
// OUTDIR/mono_form.png.
std::string shot(const char* name)
{
    return out_dir + "/" + (mono ? "mono_" : "") + name + ".png";
}

// A fresh screen with the main screen's frame, logo and buttons behind the
// pop-ups, fed by script.
bool open_screen(const std::string& script, int height = 480)
{
    // The order matters: the mouse range is taken from the size of the screen just opened, and the
    // colours are set on that screen. The caller must skip its shot when this returns false.
    gfx::reset_screen(height);
    gfx::screen().set_fonts(&font_set);
    screen::Options options;
    options.headless = true;
    options.script_text = script;
    std::string error;
    if (screen::open(gfx::screen(), options, error) != 0) {
        std::fprintf(stderr, "ui-gallery: %s\n", error.c_str());
        ++failures;
        return false;
    }
    mouse_init(bgi::getmaxx(), bgi::getmaxy(), 80, 30);
    workbench_colours();
    return true;
}

void backdrop()
{
    using namespace bgi;
    // Draws with the shared colour names, so workbench_colours has to run first; in monochrome
    // White is then 0.
    cleardevice();
    setcolor(White);
    rectangle(2, 2, getmaxx() - 2, getmaxy() - 2);
    line(2, 115, getmaxx() - 2, 115);
    ShowPCX(vga_driver, 483, 15, Korvalin, Korvalin_Size);
    click_knopf_tast({13, 15, 91, 35}, false, true, "File", 0);
    click_knopf_tast({98, 15, 200, 35}, false, true, "Transfer", 0);
    click_knopf_tast({207, 15, 309, 35}, false, true, "Options", 0);
    setcolor(White);
    outtextxy(18, 60, "Project:");
    outtextxy(18, 75, "Link:");
}

// For shots where no widget waits for keys. The other pictures are taken by snap lines in the
// script, while the widget is still open.
void save(const char* name)
{
    std::string error;
    if (screen::save_png(gfx::screen(), shot(name), error) != 0) {
        std::fprintf(stderr, "ui-gallery: %s\n", error.c_str());
        ++failures;
    }
}

// The path is fixed when the script is built, so mono must already have the value for this pass.
std::string snap(const char* name) { return "snap " + shot(name) + "\n"; }

// Captions of the gallery's own: white in colour and in monochrome.
constexpr int caption = 15;

// --- the form ---

float gain = 1.25f;
// The form's items point to these values, so what is typed stays here after the form closes, and
// interactive reads it from here.
int16_t lines_per_page = 65;
// Room for the eight characters the form allows and the closing zero.
char project_name[9] = "MIXER";
int16_t device = 1;
int16_t file_flag = 1;
const char* const devices[] = {"LPT1 ", "LPT2 ", "LPT3 ", "File "};

// Both limits are allowed: 30 and 80 pass, 29 and 81 do not.
bool lines_ok(int16_t n) { return n >= 30 && n <= 80; }
bool gain_ok(float v) { return v >= 0; }
bool name_ok(const char* t) { return t[0] != '\0'; }
void device_changed(int16_t) { file_flag = 1; }
// The code of Esc for Abort and of Enter for the other button, so 'A' gives 27 and 'P' gives 13;
// interactive goes on only for 13.
int close_form(int key) { return key == 'A' ? 27 : 13; }

int run_form()
{
    // The items are static: they are built on the first call and used again by later ones, so they
    // keep pointing to the same values above.
    static menue_label title(15, 15, 0, "Printout of the project");
    static menue_line rule(15, 30, 282, 30);
    static menue_label install(15, 39, 1, "Install");
    static menue_choice choice('I', 123, 39, 5, devices, 4, &device, device_changed);
    static menue_refresh file(180, 39, 13, "MIXER.PRN", &file_flag);
    static menue_label lines(15, 56, 1, "Lines per pg.");
    static menue_int count('L', 123, 56, 2, &lines_per_page, lines_ok);
    static menue_label gain_label(15, 73, 1, "Gain");
    static menue_float factor('G', 123, 73, 8, &gain, gain_ok);
    static menue_label name_label(15, 90, 1, "Name");
    static menue_string text('N', 123, 90, 8, project_name, name_ok);
    static menue_button abort_button('A', 132, 112, 196, 127, 1, "Abort", close_form);
    static menue_button print_button('P', 218, 112, 282, 127, 1, "Print", close_form);
    static menue_item* const items[] = {&title, &rule,       &install, &choice, &file,         &lines,
                                        &count, &gain_label, &factor,  &name_label, &text, &abort_button,
                                        &print_button};
    // 13 is the number of entries in items and has to change with them.
    return graph_menue(50, 140, 347, 282, items, 13);
}

// --- the shots ---

void form_shots()
{
    // "i" is the key of the choice. The first picture shows the form as it opens, the second the
    // choice after two steps down, and the Esc keys let run_form return, since nobody sits at the
    // keyboard.
    if (open_screen(snap("form") + "key i\nkey Down\nkey Down\n" + snap("form_choice") + "key Esc\nkey Esc\n")) {
        backdrop();
        run_form();
    }
}

void line_editor_shots()
{
    if (!open_screen(snap("line_editor_before") + "key End\ntype 7x\nwait 250\n" + snap("line_editor_editing") +
                     "key Enter\n"))
        return;
    backdrop();
    // The field's background and its label are drawn here; the editor gets only a position and the
    // text.
    bgi::setfillstyle(bgi::SOLID_FILL, GrEingBack);
    bgi::bar(150, 145, 330, 165);
    bgi::setcolor(White);
    bgi::outtextxy(160, 151, "Cycle [ms]:");
    // Eight characters, the length passed below, and the closing zero. End puts the cursor behind
    // "220" before anything is typed.
    char value[9] = "220";
    zeilen_eing_graphik(260, 151, value, 8);
}

void input_box_shots()
{
    // The three boxes share one signature, so a function pointer lets one loop serve them all;
    // each yields a picture as opened and one after typing.
    struct box {
        const char* name;
        int (*open)(int, int, const char*, char*, int);
        const char* prompt;
        const char* start;
        int length;
        const char* typed;
    } boxes[] = {
        {"input_text", graph_eingabe, "File Name: ", "*.FPL", 20, "MIXER.FPL"},
        {"input_number", graph_eingzahl, "Interrupt time (min.220 ms): ", "550", 5, "1100"},
        {"input_name", graph_eingname, "Name of variable: ", "", 8, "Temp_1"},
    };
    for (const box& b : boxes) {
        const std::string editing = std::string(b.name) + "_editing";
        // A screen that fails to open costs only this box's pictures.
        if (!open_screen(snap(b.name) + "type " + b.typed + "\nwait 250\n" + snap(editing.c_str()) + "key Enter\n"))
            continue;
        backdrop();
        // The boxes edit in place, so they need a writable copy of the start text. 32 bytes hold
        // the longest input, 20 characters, and the closing zero.
        char buffer[32];
        std::strcpy(buffer, b.start);
        b.open(11, 72, b.prompt, buffer, b.length);
    }
}

void message_box_shots()
{
    // Each box opens a screen of its own, because the script is handed over when the screen opens.
    // Its last key answers the box.
    if (open_screen(snap("message_delay") + "key Enter\n")) {
        backdrop();
        graph_delay(170, 150, "Mouse not connected !", 1000);
    }
    if (open_screen(snap("message_wait") + "key Enter\n")) {
        backdrop();
        graph_wait(200, 200, "Directory of\nKORVALIN unknown!");
    }
    if (open_screen(snap("message_question") + "key n\n")) {
        backdrop();
        graph_frage(120, 200, "The changes are not transfered to \n the PLC !\nDo you really want to change over\nto the monitoring mode?");
    }
    if (open_screen(snap("message_corner") + "key Enter\n")) {
        backdrop();
        graph_wait(630, 470, "System not loaded!");
    }
}

void selection_list_shots()
{
    // The entries are padded to 24 characters each, so they have the same width.
    static const char* const file_menu[] = {
        "Read from File          ", "Write to File           ", "Print of the project    ",
        "New definition          ", "Modifying of the project", "Load data from the PLC  ",
        "Compare with data in PLC", "End of program          "};
    static const char* const terms[] = {"NB", "NM", "NS", "ZE", "PS", "PM", "PB", "-empty-"};
    // The three Down keys come before the picture, so it shows the list after the selection has
    // been moved. Esc then ends it.
    if (open_screen("key Down\nkey Down\nkey Down\n" + snap("select_hot_keys") + "key Esc\n")) {
        backdrop();
        graph_select_tast(11, 44, file_menu, 8);
    }
    if (open_screen("key Down\nkey Down\nkey Down\n" + snap("select") + "key Esc\n")) {
        backdrop();
        graph_select(300, 150, terms, 8);
    }
}

void button_shots()
{
    // The buttons are only drawn and wait for no key, so the script is empty and save takes the
    // picture.
    if (!open_screen("")) return;
    backdrop();
    using namespace bgi;
    const char* labels[] = {"Add Rule", "Compress", "Monitoring"};
    const char* states[] = {"released", "pressed", "disabled"};
    for (int row = 0; row < 3; ++row) {
        // The rows start at 150, 190 and 230.
        const int y = 150 + row * 40;
        // Set again for each row, so the caption does not depend on what the buttons before it
        // left behind.
        settextjustify(LEFT_TEXT, TOP_TEXT);
        setcolor(caption);
        outtextxy(20, y + 6, states[row]);
        for (int i = 0; i < 3; ++i) {
            // 120, 230 and 340: buttons 100 wide with a gap of 10. The casts are needed because
            // braces do not allow narrowing from int to int16_t.
            const int16_t x = static_cast<int16_t>(120 + i * 110);
            // Row 1 is the pressed state and row 2 the disabled one, matching the captions in
            // states.
            click_knopf_tast({x, static_cast<int16_t>(y), static_cast<int16_t>(x + 100), static_cast<int16_t>(y + 20)},
                             row == 1, row != 2, labels[i], i == 1 ? 1 : 0);
        }
        const int16_t x = 460;
        click_knopf({x, static_cast<int16_t>(y), static_cast<int16_t>(x + 56), static_cast<int16_t>(y + 15)}, row == 1,
                    row != 2, "Enter");
    }
    save("buttons");
}

void title_shots()
{
    // There is no backdrop here; the EGA title gets its own screen of 350 lines.
    if (open_screen(snap("title") + "key Enter\n")) titel_bild(vga_driver, mono);
    if (open_screen(snap("title_ega") + "key Enter\n", 350)) titel_bild(ega_driver, mono);
}

// Trapezoids of one input variable over its range, as the editors draw them.
void diagram_shots()
{
    if (!open_screen("")) return;
    using namespace bgi;
    backdrop();
    // The diagram calls take no position, so these shared variables have to be set before the
    // first of them. The area runs from 70 to 570 across and from 180 to 400 down.
    X0 = 70;
    Y0 = 400;
    XLEN = 500;
    YLEN = 220;
    setcolor(caption);
    diagr_achsen(-10, 40);
    setcolor(13);
    diagr_border();
    diagr_vertical(12.5);
    // The four corners of each trapezoid, taken with the degrees 0, 1, 1, 0 below. Equal corners
    // make an upright edge at the end of the range, such as -10, -10. Neighbours cross: the first
    // set falls from 0 to 10 while the second rises there.
    const double sets[3][4] = {{-10, -10, 0, 10}, {0, 10, 15, 25}, {15, 25, 40, 40}};
    const int colours[3] = {9, 12, 14};
    {
        // The polylines are drawn relative to the diagram's corner.
        const gfx::SavedDrawing keep;
        // One pixel wider than the diagram on the left and right, so that lines on the border are
        // not cut off. The braces end keep before the captions are drawn, which use screen
        // coordinates again.
        setviewport(X0 - 1, Y0 - YLEN, X0 + XLEN + 1, Y0, true);
        for (int k = 0; k < 3; ++k) {
            setcolor(colours[k]);
            // Begins a new line, so that a trapezoid is not joined to the end of the one before.
            diagr_reset();
            const double degrees[4] = {0, 1, 1, 0};
            for (int i = 0; i < 4; ++i) diagr_werte_plus(sets[k][i], degrees[i]);
        }
    }
    setcolor(caption);
    // The marks come from the second set: kind 0 at 10 with degree 1, kind 1 at 15 with 0.5, and
    // kind 2 at 25 with 0.
    for (int kind = 0; kind < 3; ++kind) diagr_mark(kind, sets[1][kind + 1], 1.0 - 0.5 * kind);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    // The editors print their limits with the axis format.
    char limits[64];
    // XFORM becomes part of the format string twice, so it must be a format for one double.
    std::snprintf(limits, sizeof limits, (std::string("Temperature  ") + XFORM + " .. " + XFORM).c_str(), -10.0, 40.0);
    outtextxy(X0, Y0 - YLEN - 20, limits);
    save("diagram");
}

int render_all()
{
    std::error_code ec;
    // A directory that is already there is not an error; with ec the call reports trouble without
    // throwing.
    std::filesystem::create_directories(out_dir, ec);
    if (ec) {
        std::fprintf(stderr, "ui-gallery: cannot create %s: %s\n", out_dir.c_str(), ec.message().c_str());
        return 1;
    }
    // Colour first, then monochrome, each through the same shots.
    for (bool m : {false, true}) {
        mono = m;
        form_shots();
        line_editor_shots();
        input_box_shots();
        message_box_shots();
        selection_list_shots();
        button_shots();
        title_shots();
        diagram_shots();
    }
    screen::close();
    return failures == 0 ? 0 : 1;
}

// A form to type into, in a window; Enter shows what the form holds, Esc ends.
int interactive(bool fullscreen)
{
    // The same steps as open_screen, but with a real window and no script.
    gfx::reset_screen(480);
    gfx::screen().set_fonts(&font_set);
    screen::Options options;
    options.fullscreen = fullscreen;
    options.title = "ui-gallery";
    std::string error;
    if (screen::open(gfx::screen(), options, error) != 0) {
        std::fprintf(stderr, "ui-gallery: %s\n", error.c_str());
        return 1;
    }
    mouse_init(bgi::getmaxx(), bgi::getmaxy(), 80, 30);
    workbench_colours();
    backdrop();
    // Print returns 13, so its values are shown and the form opens again with them; any other
    // result ends the loop.
    while (run_form() == 13) {
        char text[160];
        // device is the index into devices. A text that is too long is cut to the buffer.
        std::snprintf(text, sizeof text, "Device %s\nLines per page %d\nGain %g\nName %s", devices[device],
                      lines_per_page, static_cast<double>(gain), project_name);
        graph_wait(360, 300, text);
    }
    screen::close();
    return 0;
}

}  // namespace

const char usage[] =
    "usage: ui-gallery OUTDIR\n"
    "       ui-gallery --interactive [--fullscreen]\n"
    "       ui-gallery -h | --help | --version\n";

const char help_text[] =
    "\n"
    "Draws every widget state of the workbench into PNG files in OUTDIR (made when\n"
    "missing), headless; with --interactive, a form to type into in a window.\n"
    "Exit status: 0 every picture written, 1 a font missing or a picture not\n"
    "written, 2 a wrong command line.\n";

int main(int argc, char** argv)
{
    // Comes first, before anything can be printed.
    cli::check_output_from_start();
    cli::CommandLine line;
    std::string error;
    if (!cli::parse(argc, argv, {{"interactive"}, {"fullscreen"}}, line, error))
        return cli::bad_usage("ui-gallery", error, usage);
    // Answered before the operands are checked, so --help needs no OUTDIR.
    if (line.help || line.version)
        return cli::help_or_version("ui-gallery", line.help, usage, help_text);
    const bool wants_interactive = line.has("interactive");
    if (wants_interactive && !line.operands.empty())
        return cli::bad_usage("ui-gallery", "--interactive takes no OUTDIR", usage);
    if (!wants_interactive && line.has("fullscreen"))
        return cli::bad_usage("ui-gallery", "--fullscreen goes with --interactive", usage);
    if (!wants_interactive && line.operands.size() != 1)
        return cli::bad_usage("ui-gallery", "one OUTDIR, please", usage);
    // With an empty name the pictures would get paths such as "/form.png", in the root directory.
    if (!wants_interactive && line.operands[0].empty())
        return cli::bad_usage("ui-gallery", "OUTDIR is empty", usage);
    // Both modes draw text, so the fonts are loaded before they part.
    if (fonts::load_fonts(font_set, error) != 0) {
        std::fprintf(stderr, "ui-gallery: %s\n", error.c_str());
        return 1;
    }
    if (wants_interactive) return interactive(line.has("fullscreen"));
    out_dir = line.operands[0];
    return cli::finish("ui-gallery", render_all());
}
