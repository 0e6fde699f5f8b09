/*
 * Takes the program from its command line to the main menu and cleans up at its end.
 * workbench_main first checks everything that can be wrong with the arguments and returns at once
 * if it is; only then does it register exit_proc, load the fonts, open the screen and run the
 * menu. From the registration on, returning from main or calling std::exit leads through
 * exit_proc, which picks its message by ExitFlg. That flag must therefore be set before the
 * program ends.
 */
#include "workbench_start.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "cli/checked_output.h"
#include "cli/command_line.h"
#include "colours.h"
#include "disk_errors.h"
#include "file_menu.h"
#include "files/files.h"
#include "files/user_dirs.h"
#include "fonts/fonts.h"
#include "input_source.h"
#include "link_library.h"
#include "main_screen.h"
#include "mouse.h"
#include "option_menu.h"
#include "project.h"
#include "project_files.h"
#include "raster/bgi.h"
#include "screen/headless/script.h"
#include "screen/screen.h"
#include "screen_layout.h"
#include "sound/sound.h"
#include "title_screen.h"
#include "window_icon.h"

// Starts as "ended early" and becomes 0 only when the main menu returns or the user confirms
// closing, so an exit from anywhere else is reported as an early end.
int16_t ExitFlg = 1;
std::string user_path, argv_path;

namespace {

// Static because the screen gets a pointer to it. It is built before exit_proc is registered and
// so outlives the closing of the screen.
fonts::FontSet font_set;

// A "/" argument that is none of the switches names a file when it has a
// second "/" or the file exists; otherwise it is a switch we ignore.
bool slash_names_file(const std::string& arg)
{
    // The search starts behind the leading slash: "/home/a.fpl" is a file by its second slash,
    // "/a.fpl" only if it exists.
    return arg.find('/', 1) != std::string::npos || std::filesystem::exists(arg);
}

// The window's close button is "End of program", wherever the program is.
void close_window()
{
    // Any answer but 27 returns to where the program was.
    if (end_of_program() != 27)
        return;
    // Must come before std::exit, since exit_proc runs inside that call and reads the flag.
    ExitFlg = 0;
    std::exit(0);
}

const char* const usage =
    "usage: fuzzy-workbench [FILE] [/BW] [/EGAHI] [/VGAHI] [--fullscreen] [--headless SCRIPT] [--link]\n"
    "       fuzzy-workbench -h | --help | --version\n";

const char* const help_text =
    "\n"
    "  FILE               a project read at once, or a pattern for the file chooser\n"
    "  /BW                monochrome colours\n"
    "  /EGAHI, /VGAHI     the 640x350 or the 640x480 layout (the default)\n"
    "  --fullscreen       full screen instead of a window\n"
    "  --headless SCRIPT  no window: the screen is driven by the event script\n"
    "  --link             start with the PLC link selected\n"
    "Values are given as --headless=SCRIPT or --headless SCRIPT; \"--\" ends the\n"
    "options, so that a FILE beginning with \"-\" can be named.\n"
    "Exit status: 0 normal end, 2 a wrong command line or a headless script that\n"
    "cannot be read, 3 a headless script used up, 255 no display or font.\n";

}  // namespace

int parse_command_line(int argc, const char* const* argv, start_options& out, std::string& error)
{
    out = {};
    cli::CommandLine line;
    if (!cli::parse(argc, argv, {{"fullscreen"}, {"headless", true}, {"link"}}, line, error))
        return -1;
    out.help = line.help;
    out.version = line.version;
    out.fullscreen = line.has("fullscreen");
    out.link = line.has("link");
    out.headless = line.has("headless");
    out.script = line.value("headless");
    // Also catches a script given as an empty value, which would otherwise start a headless run
    // with nothing to drive it.
    if (out.headless && out.script.empty()) {
        error = "option --headless needs a script file";
        return -1;
    }
    // The slash switches stand among the operands; the leftmost file wins.
    for (auto it = line.operands.rbegin(); it != line.operands.rend(); ++it) {
        // Going from right to left, a later assignment overwrites an earlier one, so the leftmost
        // of /EGAHI and /VGAHI wins as well. The switches are compared in capitals only.
        const std::string& arg = *it;
        if (arg == "/BW")
            out.mono = true;
        else if (arg == "/EGAHI")
            out.driver = EGA;
        else if (arg == "/VGAHI")
            out.driver = VGA;
        else if (arg.empty() || arg[0] != '/' || slash_names_file(arg))
            out.file = arg;
    }
    return 0;
}

void select_input_source(const start_options& options)
{
    // The source comes first, because the cycle time is then limited to what this source allows.
    CommFlg = options.link ? COMM_PLC : COMM_NONE;
    clamp_ticks();
}

const char* exit_message(int flag)
{
    switch (flag) {
    case 0: return "Fuzzy workbench ended.";
    case 1: return "Fuzzy workbench ended early: not enough memory.";
    case 2: return "Fuzzy workbench: a graphics driver or font is missing.";
    case 3: return "Fuzzy workbench: the graphics could not be started.";
    default: return "Fuzzy workbench ended.";
    }
}

void exit_proc()
{
    // These calls also run when the fonts or the screen failed to start, and after a headless run
    // that never opened the sound. The screen is closed before anything is written to the console.
    system_close();
    screen::close();
    sound::close_audio();
    // Where there is nothing left to go back to, the message below still
    // tells the end.
    if (!user_path.empty()) files::change_directory(user_path);
    // A headless run whose script is used up has said so already.
    if (!screen::script_used_up())
        std::fprintf(ExitFlg == 0 ? stdout : stderr, "%s\n", exit_message(ExitFlg));
    std::fflush(nullptr);
}

int workbench_main(int argc, const char* const* argv)
{
    cli::check_output_from_start();
    {
        std::error_code ec;
        // With an error code the call does not throw; if the directory cannot be found, user_path
        // stays empty and exit_proc leaves the directory as it is.
        user_path = std::filesystem::current_path(ec).string();
    }
    argv_path = files::program_directory();
    if (argv_path.empty())  // the system cannot tell: the name we were started by
        argv_path = std::filesystem::absolute(argc > 0 ? argv[0] : ".").parent_path().string();
    // Done while the current directory is still the one at start, since a relative path would mean
    // another place after a change of directory.
    link_com_paths_absolute();
    link_tool_dir = argv_path;
    start_options options;
    std::string error;
    // This and the checks down to the script return before exit_proc is registered, so no end
    // message follows their own output.
    if (parse_command_line(argc, argv, options, error) != 0)
        return cli::bad_usage("fuzzy-workbench", error, usage);
    if (options.help || options.version)
        return cli::help_or_version("fuzzy-workbench", options.help, usage, help_text);
    // A script that cannot be read, or is not one, is a wrong argument, not a
    // failed graphics start.
    std::string script;
    if (options.headless && !files::read_regular(options.script.c_str(), script))
        return cli::bad_usage("fuzzy-workbench",
                              "cannot read script " + options.script + ": " + files::read_failure(errno), usage);
    // The steps are parsed only to find errors early and are then dropped; screen::open gets the
    // script text itself.
    if (std::vector<screen::ScriptStep> steps; options.headless && screen::parse_script(script, steps, error) != 0) {
        std::fprintf(stderr, "fuzzy-workbench: %s: %s\n", options.script.c_str(), error.c_str());
        return 2;
    }
    install_ui_messages();
    std::atexit(exit_proc);
    std::snprintf(prj.eingname, sizeof prj.eingname, "*.FPL");
    if (!options.file.empty()) {
        // A name longer than the field is cut to fit. StartFlg then skips the title screen below.
        std::snprintf(prj.eingname, sizeof prj.eingname, "%s", upper_last(options.file).c_str());
        StartFlg = 1;
    }
    select_input_source(options);
    // A driver of 0 means that no switch chose one, and the 480-line layout is used.
    const int driver = options.driver ? options.driver : VGA;

    if (fonts::load_fonts(font_set, error) != 0) {
        std::fprintf(stderr, "fuzzy-workbench: %s\n", error.c_str());
        // Set before std::exit so that exit_proc names the missing font; the exit status 255 is
        // separate from this flag.
        ExitFlg = 2;
        std::exit(255);
    }
    gfx::reset_screen(driver == EGA ? 350 : 480);
    gfx::screen().set_fonts(&font_set);
    screen::Options screen_options;
    screen_options.headless = options.headless;
    screen_options.script_text = script;
    screen_options.fullscreen = options.fullscreen;
    screen_options.icon_png = workbench_icon;
    screen_options.icon_png_size = workbench_icon_size;
    if (screen::open(gfx::screen(), screen_options, error) != 0) {
        std::fprintf(stderr, "fuzzy-workbench: %s\n", error.c_str());
        ExitFlg = 3;
        std::exit(255);
    }
    if (!options.headless)
        sound::open_audio();
    layout_init();
    mouse_init(XMAX, YMAX, 80, 30);
    // Installed only once the screen, layout and mouse are set up, because the handler asks its
    // question on the screen.
    set_close_handler(close_window);

    standard_farben(driver, options.mono);
    if (!StartFlg)
        titel_bild(driver, options.mono);
    standard_farben(driver, options.mono);
    haupt_menue(driver);
    // Reached only when the main menu has returned, which makes this the normal end.
    ExitFlg = 0;
    return 0;
}
