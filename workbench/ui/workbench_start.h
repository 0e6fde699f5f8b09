// Start-up and end of the workbench program.
#pragma once

#include <cstdint>
#include <string>

// Why the program ends: 0 normally, 1 memory too small (every end that is
// not the main loop's), 2 graphics driver or font, 3 graphics start.
extern int16_t ExitFlg;
// The current directory at start and the directory of the program.
extern std::string user_path, argv_path;

struct start_options {
    bool help = false;       // -h, --help
    bool version = false;    // --version
    bool mono = false;
    int driver = 0;          // 0: chosen by the program (VGA)
    std::string file;        // the project named on the command line
    bool fullscreen = false;
    std::string script;      // --headless SCRIPT
    bool headless = false;
    bool link = false;       // --link: start with the PLC link selected
};

// Reads the command line. 0, or -1 with the reason in error (an unknown
// option, or --headless without its script).
int parse_command_line(int argc, const char* const* argv, start_options& out, std::string& error);

// Selects the input source the options ask for (the PLC link, or the curve
// generator), with the cycle time it allows, as the Options menu does.
void select_input_source(const start_options& options);

// The console message for an ExitFlg value.
const char* exit_message(int flag);

// The whole program; returns the exit code.
int workbench_main(int argc, const char* const* argv);
// Runs at every end of the program: closes the screen, goes back to the
// start directory and says why the program ended.
void exit_proc();
