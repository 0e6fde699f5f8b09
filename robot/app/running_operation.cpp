#include "running_operation.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

namespace {

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool Within(const QWidget* widget, const QWidget* ancestor)
{
    return ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
}

}  // namespace

RunningOperation::RunningOperation(QWidget* frame, QAction* stop)
    : frame_(frame), stop_(stop)
{
    // The menus stay open to reach Stop; their items wait.
    for (QAction* action : frame_->findChildren<QAction*>())
        if (action != stop_ && !action->menu() && action->isEnabled()) {
            action->setEnabled(false);
            disabled_.push_back(action);
        }
    stop_->setEnabled(true);
    qApp->installEventFilter(this);
    set_event_pump(this);
}

RunningOperation::~RunningOperation()
{
    set_event_pump(nullptr);
    qApp->removeEventFilter(this);
    stop_->setEnabled(false);
    for (QAction* action : disabled_) action->setEnabled(true);
}

void RunningOperation::serve()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool RunningOperation::eventFilter(QObject* target, QEvent* event)
{
    // Events reach the native window first and its widget after: the widget
    // decides.
    const QWidget* widget = qobject_cast<const QWidget*>(target);
    if (!widget) return false;
    const QWidget* modal = QApplication::activeModalWidget();
    if (event->type() == QEvent::Close) {
        // Closing a window now would ask questions in the middle of the
        // motion; menus, tool tips and a message box close as usual.
        const Qt::WindowType type = widget->windowType();
        const bool refused = (type == Qt::Window || type == Qt::Dialog) && !Within(widget, modal);
        if (refused) event->ignore();
        return refused;
    }
    if (!IsInput(event->type())) return false;
    // A message box the operation shows takes its input as usual.
    if (modal) return !Within(widget, modal);
    const bool menu = qobject_cast<const QMenu*>(widget) != nullptr;
    if (event->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        stop_->trigger();
        // An open menu closes on it too.
        return !menu;
    }
    return !Allowed(widget, event, menu);
}

bool RunningOperation::Allowed(const QWidget* target, const QEvent* event, bool menu) const
{
    // The menus open and are walked as usual, showing their items disabled
    // but Stop.
    if (menu) return true;
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (key) return false;
    if (qobject_cast<const QMenuBar*>(target)) return true;
    for (const QToolBar* bar : frame_->findChildren<QToolBar*>())
        if (target == bar->widgetForAction(stop_)) return true;
    return false;
}
