// tavinor [--card=sim|hardware] [ROBOT [SCENERY [MOVE]]]: the robot station.
#include "frame.h"
#include "qt_dialogs.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: tavinor [--card=sim|hardware] [ROBOT [SCENERY [MOVE]]]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication::setAttribute(Qt::AA_DontShowIconsInMenus);
    QApplication app(argc, argv);
    const char* cardOption = nullptr;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--card=", 7) == 0)
            cardOption = argv[i] + 7;
        else if (argv[i][0] == '-' || files.size() == 3)
            return Usage();
        else
            files.push_back(argv[i]);
    }
    CardKind kind = CardKind::Hardware;
    if (!ChooseCardKind(cardOption, kind)) return Usage();

    QtDialogs dialogs;
    MainFrame frame(dialogs);
    dialogs.set_parent(&frame);
    // Without a window manager a maximised window keeps its size: place it too.
    frame.setGeometry(frame.screen()->availableGeometry());
    frame.showMaximized();
    frame.Client()->StartUp(kind);
    frame.Client()->LoadFiles(files);
    return app.exec();
}
