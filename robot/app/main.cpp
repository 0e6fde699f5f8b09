// tavinor [--card=sim|hardware] [--iocard=FILE] [--user-dir] [ROBOT [SCENERY [MOVE]]]:
// the robot station.
#include "cli/checked_output.h"
#include "cli/command_line.h"
#include "frame.h"
#include "qt_dialogs.h"
#include "station_state.h"
#include "user_directory.h"

#include "files/user_dirs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char usage[] =
    "usage: tavinor [--card=sim|hardware] [--iocard=FILE] [--user-dir] [QT-OPTION...]\n"
    "               [ROBOT [SCENERY [MOVE]]]\n"
    "       tavinor -h | --help | --version\n";

const char help_text[] =
    "\n"
    "  --card KIND    sim: the simulated card; hardware: the real one (the default)\n"
    "  --iocard FILE  the card's configuration, from FILE and nowhere else\n"
    "  --user-dir     work in $XDG_DATA_HOME/tavinor, made with the samples at first\n"
    "Qt's own options are passed on to Qt: -platform NAME, -display DISPLAY,\n"
    "-geometry WxH+X+Y, -style NAME, -stylesheet FILE, -reverse, ... (one dash or\n"
    "two). Values are given as --card=sim or --card sim; \"--\" ends the options.\n"
    "Exit status: 0 normal end, 1 no display, 2 a wrong command line.\n";

// Qt's own options: those that take a value, then those that do not.
const char* const qt_values[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
                                 "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "display",
                                 "geometry", "title", "icon", "name", "style", "stylesheet"};
const char* const qt_flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

int Usage(const QString& problem)
{
    return cli::bad_usage("tavinor", problem.toStdString(), usage);
}

// Qt aborts the program when it finds no display to open; say so plainly instead.
bool HasDisplay(const QCommandLineParser& parser)
{
    if (parser.isSet("platform"))
        return true;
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
    cli::check_output_from_start();
    // Read before the application exists, so that --help and --version need
    // no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    // Qt's options come with one dash as well: "-platform offscreen".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{"h", "help"}), version("version"), card("card", "", "KIND"),
        iocardOption("iocard", "", "FILE"), userDir("user-dir");
    parser.addOptions({help, version, card, iocardOption, userDir});
    for (const char* name : qt_values)
        parser.addOption(QCommandLineOption(name, "", "VALUE"));
    for (const char* name : qt_flags)
        parser.addOption(QCommandLineOption(name));
    if (!parser.parse(arguments)) {
        // Said as every program of ours says it.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return Usage("unknown option " + QString(unknown[0].size() == 1 ? "-" : "--") + unknown[0]);
        // "Missing value after '--card'."
        const QString text = parser.errorText();
        const qsizetype quote = text.indexOf('\'');
        if (text.startsWith("Missing value") && quote >= 0)
            return Usage("option " + text.mid(quote + 1).section('\'', 0, 0) + " needs a value");
        return Usage(text);
    }
    if (parser.isSet(help) || parser.isSet(version))
        return cli::help_or_version("tavinor", parser.isSet(help), usage, help_text);
    std::vector<std::string> loads;  // ROBOT [SCENERY [MOVE]]
    for (const QString& file : parser.positionalArguments())
        loads.push_back(file.toStdString());
    if (loads.size() > 3)
        return Usage("at most ROBOT, SCENERY and MOVE, not \"" + QString::fromStdString(loads[3]) + "\"");
    std::string iocard = parser.value(iocardOption).toStdString();
    if (parser.isSet(iocardOption) && iocard.empty())
        return Usage("option --iocard needs a file name");
    const std::string cardValue = parser.value(card).toStdString();
    CardKind kind = CardKind::Hardware;
    if (!ChooseCardKind(parser.isSet(card) ? cardValue.c_str() : nullptr, kind))
        return Usage("option --card: \"" + QString::fromStdString(cardValue) + "\" is not sim or hardware");
    if (!HasDisplay(parser)) {
        std::fputs("tavinor: no display to open (DISPLAY is not set)\n", stderr);
        return 1;
    }

    // Qt gets its own options back, in the form it reads.
    std::vector<std::string> qtWords = {argc > 0 ? argv[0] : "tavinor"};
    for (const char* name : qt_values)
        for (const QString& value : parser.values(name)) {
            qtWords.push_back(std::string("-") + name);
            qtWords.push_back(value.toStdString());
        }
    for (const char* name : qt_flags)
        if (parser.isSet(name))
            qtWords.push_back(std::string("-") + name);
    std::vector<char*> qtArgv;
    for (std::string& word : qtWords)
        qtArgv.push_back(word.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtWords.size());

    QApplication::setAttribute(Qt::AA_DontShowIconsInMenus);
    QApplication app(qtArgc, qtArgv.data());

    QtDialogs dialogs;
    MainFrame frame(dialogs);
    dialogs.set_parent(&frame);
    // Without a window manager a maximised window keeps its size: place it too.
    frame.setGeometry(frame.screen()->availableGeometry());
    frame.showMaximized();
    if (parser.isSet(userDir)) {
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
