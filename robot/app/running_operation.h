// For as long as a long operation runs (simulation, homing, the initial
// position, execution): the window system is served from inside it, and of
// the user's input only Stop gets through (Esc, the Stop item and button)
// and what a message box the operation shows needs. Every other command is
// disabled meanwhile and a close request is refused.
#pragma once

#include "event_pump.h"

#include <QObject>

#include <vector>

class QAction;
class QWidget;

class RunningOperation : public QObject, public EventPump {
public:
    // frame: the main window, whose actions are disabled; stop: its Stop
    // action, enabled meanwhile and triggered by Esc.
    RunningOperation(QWidget* frame, QAction* stop);
    ~RunningOperation() override;
    RunningOperation(const RunningOperation&) = delete;
    RunningOperation& operator=(const RunningOperation&) = delete;

    void serve() override;

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    // Input that is not Esc: true for the menus and the Stop button.
    bool Allowed(const QWidget* target, const QEvent* event, bool menu) const;

    QWidget* frame_;
    QAction* stop_;
    std::vector<QAction*> disabled_;
};
