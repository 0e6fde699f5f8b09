/*
 * Carries out the choices of the menu and tells the main screen by a one-character result what has
 * changed. prj.ModWFlg stands for changes that are not saved in a file and prj.ModUFlg for changes
 * that the PLC does not have; loading, saving and redefining set or clear them. Functions that
 * replace the variables call displays_reset, so that no screen goes on showing inputs of the
 * former project. Writing, printing, modifying and comparing pass need_project first.
 */
#include "file_menu.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "curve_generator.h"
#include "file_chooser.h"
#include "files/files.h"
#include "fpl_reader.h"
#include "input_boxes.h"
#include "message_boxes.h"
#include "monitoring.h"
#include "plc_commands.h"
#include "print_dialog.h"
#include "project_definition.h"
#include "project.h"
#include "project_files.h"
#include "rule_editor.h"
#include "screen_layout.h"
#include "selection_lists.h"
#include "surface_screen.h"

// The position of a text is the choice number in the switch of datei_menue, so the two orders must
// stay the same.
const char* const datei_items[8] = {
    "Read from File          ", "Write to File           ", "Print of the project    ",
    "New definition          ", "Modifying of the project", "Load data from the PLC  ",
    "Compare with data in PLC", "End of program          ",
};

namespace {

constexpr int name_length = 20;

// The curve generator and what the monitoring and surface screens show start
// afresh with another set of variables.
void displays_reset()
{
    simul_init();
    beobachten_reset();
    flaeche_reset();
}

bool defined()
{
    return prj.useinp > 0 && prj.useout > 0;
}

bool need_project()
{
    if (defined())
        return true;
    graph_wait(200, 200, "System not loaded!");
    return false;
}

// Edits a name in the 20-character box; false on Esc. The box shows the
// name's first 20 characters; a longer name confirmed unchanged stays whole.
bool edit_name(char* name)
{
    char start[name_length + 1];
    std::snprintf(start, sizeof start, "%s", name);
    char box[name_length + 1];
    std::memcpy(box, start, sizeof box);
    if (graph_eingabe(h1.x1 - 2, 72, "File Name: ", box, name_length) != 13)
        return false;
    // The comparison protects long names: a 30-character name confirmed as it stands keeps its 30
    // characters, while copying the box back would cut it to 20.
    if (std::strcmp(box, start) != 0)
        std::snprintf(name, EINGNAME_LEN, "%s", box);
    return true;
}

int read_from_file()
{
    if (!StartFlg && !edit_name(prj.eingname))
        return ' ';
    // Must be cleared before the returns below. While StartFlg is set, haupt_menue issues the File
    // command by itself and would come back here without end.
    StartFlg = 0;
    cursor_home();
    std::string chosen;
    if (namen_directory(prj.eingname, chosen) != 0)
        return ' ';
    if (prj.ModWFlg != 0 &&
        graph_frage(200, 200, "You have changed data!\nDo you really want to read new data ?") != 'Y')
        return ' ';
    const std::string name = namens_erw(chosen);
    if (read_fpl(files::resolve_nocase(name).c_str()) != 0 || prj.useinp == 0 || prj.useout == 0) {
        // The project in memory is no longer usable after a failed read, or when inputs or outputs
        // are missing. 'L' is still returned, so the main screen removes the old picture.
        clear_project();
    } else {
        set_name(prj.projname, sizeof prj.projname, base_name(name).c_str());
        prj.ModUFlg = MOD_FILE_READ;
    }
    displays_reset();
    IntFlg = 0;
    prj.ModWFlg = 0;
    return 'L';
}

int write_to_file()
{
    if (!need_project())
        return ' ';
    char name[EINGNAME_LEN];
    std::snprintf(name, sizeof name, "%s", namens_erw(prj.projname).c_str());
    if (!edit_name(name))
        return ' ';
    const std::string file = namens_erw(name);
    // Returning here leaves ModWFlg as it was, so a failed save still counts as unsaved changes.
    if (save_project(file) != 0)
        return ' ';
    prj.ModWFlg = 0;
    const std::string base = base_name(file);
    // Has to come before set_name, which would make both names equal. Saving under another name
    // marks the project as differing from the one in the PLC.
    if (base != prj.projname)
        prj.ModUFlg = MOD_FILE_READ;
    set_name(prj.projname, sizeof prj.projname, base.c_str());
    return 'S';
}

int new_definition()
{
    if (prj.ModWFlg != 0 &&
        graph_frage(150, 200, "You have chanded data!\nDo you really want to start a new project ?") != 'Y')
        return ' ';
    const int closed = neu_definieren();
    displays_reset();
    IntFlg = 0;
    // Both flags are cleared first and set again only if the definition was closed with Enter
    // (13). 'N' is returned in either case, because the displays have been reset and the screen
    // must follow.
    prj.ModWFlg = prj.ModUFlg = 0;
    if (closed == 13)
        prj.ModWFlg = prj.ModUFlg = MOD_PROJECT;
    return 'N';
}

int modify_project()
{
    if (!need_project())
        return ' ';
    if (einaus_menue() != 13)
        return ' ';
    displays_reset();
    cursor_home();
    prj.ModWFlg = prj.ModUFlg = MOD_PROJECT;
    return 'N';
}

int load_from_plc()
{
    switch (plc_receive()) {
    case 0:
        cursor_home();
        // The data now agree with the PLC but are in no file yet, so end_of_program will ask
        // before they are lost.
        prj.ModWFlg = MOD_PROJECT;
        prj.ModUFlg = 0;
        displays_reset();
        return 'L';
    case -2:
        clear_project();
        displays_reset();
        return 'L';
    default:
        return ' ';
    }
}

}  // namespace

int end_of_program()
{
    if (prj.ModWFlg == 0)
        return 27;
    return graph_frage(200, 200, "You have changed data!\nDo you really want to abort the program ?") == 'Y' ? 27
                                                                                                          : ' ';
}

int datei_menue()
{
    const int choice = StartFlg ? 0 : graph_select_tast(h1.x1 - 2, h1.y2 + 9, datei_items, 8);
    switch (choice) {
    case 0: return read_from_file();
    case 1: return write_to_file();
    case 2:
        if (need_project())
            print_project();
        return ' ';
    case 3: return new_definition();
    case 4: return modify_project();
    case 5: return load_from_plc();
    case 6:
        if (need_project())
            plc_verify();
        return ' ';
    case 7: return end_of_program();
    default: return ' ';
    }
}
