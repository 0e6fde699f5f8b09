// tavinor [--card=sim|hardware] [--iocard=FILE] [--user-dir] [ROBOT [SCENERY [MOVE]]]:
// the robot station.
#include "frame.h"
#include "qt_dialogs.h"
#include "station_state.h"
#include "user_directory.h"

#include "files/user_dirs.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char usage[] = "usage: tavinor [--card=sim|hardware] [--iocard=FILE] [--user-dir] [ROBOT [SCENERY [MOVE]]]\n";

int Usage()
{
    std::fputs(usage, stderr);
    return 2;
}

// Qt aborts the program when it finds no display to open; say so plainly instead.
bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return 0;
    }
    const char* cardOption = nullptr;
    std::string iocard;
    bool userDirectory = false;
    std::vector<std::string> loads;  // ROBOT [SCENERY [MOVE]]
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--card=", 7) == 0)
            cardOption = argv[i] + 7;
        else if (std::strncmp(argv[i], "--iocard=", 9) == 0 && argv[i][9])
            iocard = argv[i] + 9;
        else if (std::strcmp(argv[i], "--user-dir") == 0)
            userDirectory = true;
        else if (argv[i][0] == '-' || loads.size() == 3)
            return Usage();
        else
            loads.push_back(argv[i]);
    }
    CardKind kind = CardKind::Hardware;
    if (!ChooseCardKind(cardOption, kind)) return Usage();
    if (!HasDisplay()) {
        std::fputs("tavinor: no display to open (DISPLAY is not set)\n", stderr);
        return 1;
    }

    QApplication::setAttribute(Qt::AA_DontShowIconsInMenus);
    QApplication app(argc, argv);

    QtDialogs dialogs;
    MainFrame frame(dialogs);
    dialogs.set_parent(&frame);
    // Without a window manager a maximised window keeps its size: place it too.
    frame.setGeometry(frame.screen()->availableGeometry());
    frame.showMaximized();
    if (userDirectory) {
        // Names given on the command line still mean what they meant where the
        // station was started.
        std::error_code error;
        if (!iocard.empty()) iocard = std::filesystem::absolute(iocard, error).string();
        for (std::string& file : loads) file = std::filesystem::absolute(file, error).string();
        const std::string message = EnterUserDirectory(files::installed_data_directory() + "/korvalin");
        if (!message.empty()) dialogs.message(BoxKind::Plain, ProgramTitle, message);
    }
    frame.Client()->StartUp(kind, iocard);
    frame.Client()->LoadFiles(loads);
    return app.exec();
}
