#include "print_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "disk_errors.h"
#include "files/files.h"
#include "files/printer.h"
#include "form_engine.h"
#include "input_boxes.h"
#include "messages.h"
#include "mouse.h"
#include "project_files.h"
#include "project_print.h"
#include "raster/bgi.h"
#include "screen/screen.h"

int16_t prnr = 0;
const char* const prlist[4] = {"LPT1 ", "LPT2 ", "LPT3 ", "File "};
char prname[EINGNAME_LEN] = "";
int16_t przanz = PRINT_LINES_DEFAULT;
int16_t prFLG = 1;

namespace {

constexpr int name_box_length = 14;

// The listing into a printer port; a port that cannot be opened or a spooler
// that fails is a device fault.
void print_to_port(int port)
{
    files::PrinterStream printer;
    bool ok = printer.open(files::printer_target(port));
    if (ok)
        ok = print_prj(printer.stream(), przanz) == 0;
    ok = printer.close() && ok;
    if (!ok) {
        device_error();
        diskmessage();
    }
}

}  // namespace

bool zeil_test(int16_t n)
{
    return n >= PRINT_LINES_MIN && n <= PRINT_LINES_MAX;
}

void prdevice(int16_t index)
{
    prFLG = 1;
    if (index != 3) {
        prname[0] = '\0';
        return;
    }
    // The box edits 14 characters: a long project name is cut so that the
    // extension still fits.
    if (prname[0] == '\0')
        std::snprintf(prname, sizeof prname, "%.*s.PRN", name_box_length - 4, prj.projname);
    prname[name_box_length] = '\0';
    // The form calls us with its clipping on; the box stands on the screen.
    {
        const gfx::WholeScreen box;
        graph_eingabe(159, 101, "File name: ", prname, name_box_length);
    }
    const std::string name = upper_last(prname);
    std::snprintf(prname, sizeof prname, "%s", name.c_str());
}

int print_start(int key)
{
    int x = 0, y = 0;
    while (mpos(&x, &y) & 1)
        screen::wait_input(event_wait_ms);
    if (key == 'P') {
        if (prnr == 3) {
            // A file that cannot be written is told; after the disk-error
            // question the user already knows.
            ErrorFlg = 0;
            if (print_prj(files::resolve_nocase(prname).c_str(), przanz) != 0 && !ErrorFlg)
                core_messages().wait(200, 200, "Fault during storage\non disc!");
        } else {
            print_to_port(prnr + 1);
        }
    }
    return 27;
}

int print_project()
{
    static menue_label title(15, 15, 0, "Printout of the project");
    static menue_line rule(15, 30, 282, 30);
    static menue_label install(15, 39, 1, "Install");
    static menue_button abort_button('A', 132, 78, 196, 93, 1, "Abort", print_start);
    static menue_button print_button('P', 218, 78, 282, 93, 1, "Print", print_start);
    static menue_choice device('I', 123, 39, 5, prlist, 4, &prnr, prdevice);
    static menue_refresh file(180, 39, 13, prname, &prFLG);
    static menue_label lines(15, 56, 1, "Lines per pg.");
    static menue_int count('L', 123, 56, 2, &przanz, zeil_test);
    static menue_item* const items[] = {&title, &rule, &install, &abort_button, &print_button,
                                        &device, &file, &lines, &count};
    prFLG = 1;
    return graph_menue(50, 50, 347, 158, items, 9);
}
