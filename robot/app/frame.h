// The station's main window: menu, accelerators, tool bar, status bar and
// the client area that runs the commands.
#pragma once

#include "mdi_client.h"

#include <QMainWindow>

#include <map>

class QAction;
class QMenu;
class QMenuBar;

class MainFrame : public QMainWindow {
public:
    explicit MainFrame(StationDialogs& dialogs);

    MyMDIClient* Client() const { return client_; }
    // The menu item of a command.
    QAction* Action(int id) const;
    // The menu bar and, at its right end, the Help menu's bar.
    QMenuBar* Menus() const { return menus_; }
    QMenuBar* HelpMenu() const { return help_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* Item(QMenu* menu, const char* text, int id, const char* hint, QKeySequence key = {});
    void BuildMenu();
    void BuildToolBar();
    void BuildNumLockIndicator();

    MyMDIClient* client_;
    QMenuBar* menus_ = nullptr;
    QMenuBar* help_ = nullptr;
    std::map<int, QAction*> actions_;
};
