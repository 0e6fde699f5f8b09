/*
 * Builds the main window around a client widget that carries out the commands. Item makes a
 * QAction for each menu entry, connects it to the client's Command with the entry's number and
 * files it under that number. The tool bar and the client's Stop handling look their actions up
 * there, so the menu must be built before either. A button and its menu entry are therefore one
 * action with one state. Closing the window needs the client to be idle and to agree.
 */
#include "frame.h"

#include "num_lock.h"
#include "path_trace.h"
#include "station_state.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

MainFrame::MainFrame(StationDialogs& dialogs) : client_(new MyMDIClient(dialogs, this))
{
    setWindowTitle(ProgramTitle);
    setWindowIcon(QIcon(":/station/icon.svg"));
    setCentralWidget(client_);
    BuildMenu();
    BuildToolBar();
    statusBar()->setSizeGripEnabled(false);
    BuildNumLockIndicator();
    // Before BuildMenu has run this lookup would give null.
    client_->SetStopAction(Action(Cm::Stop));
}

void MainFrame::BuildNumLockIndicator()
{
    // Left out where the lock state cannot be read.
    if (!NumLockState()) return;
    auto* label = new QLabel(statusBar());
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Wide enough for the text with its blanks and 8 pixels more, so the label keeps its place
    // when the text is empty.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(" NUM ") + 8);
    label->setAlignment(Qt::AlignCenter);
    statusBar()->addPermanentWidget(label);
    auto* poll = new QTimer(this);
    // A state that cannot be read later on counts as off.
    const auto show = [label] { label->setText(NumLockState().value_or(false) ? "NUM" : ""); };
    // With label as the context object the connection ends when the label is destroyed, so the
    // lambda cannot use a dead pointer.
    connect(poll, &QTimer::timeout, label, show);
    poll->start(250);
    // The first timeout comes only after 250 ms, so the label is filled now.
    show();
}

QAction* MainFrame::Action(int id) const
{
    // A number without a menu entry gives null.
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

QAction* MainFrame::Item(QMenu* menu, const char* text, int id, const char* hint, QKeySequence key)
{
    // The text after a tab is what the menu shows as the accelerator.
    QAction* action = menu->addAction(QString::fromUtf8(text));
    // Qt shows the hint in the status bar while the pointer is on the entry; the view point
    // entries pass an empty one.
    action->setStatusTip(QString::fromUtf8(hint));
    if (!key.isEmpty()) action->setShortcut(key);
    // The number is captured by value, so each action keeps its own after Item returns.
    connect(action, &QAction::triggered, client_, [this, id] { client_->Command(id); });
    // Numbers must be unique among the entries: a second one would replace the first here, and
    // Action would find only the later.
    actions_[id] = action;
    return action;
}

// In these texts & marks the letter that picks an entry in the open menu. The key named after the
// tab is only text, and the QKeySequence is what works, so the two must be changed together.
void MainFrame::BuildMenu()
{
    // The menu widget is a row of two menu bars, Help at the right end. As it
    // is not a menu bar itself, a child maximised from its title bar keeps
    // its own title and buttons instead of putting them over the Help menu.
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menus_ = new QMenuBar(row);
    help_ = new QMenuBar(row);
    // The stretch of 1 gives all spare width to this bar, which pushes Help to the right end.
    layout->addWidget(menus_, 1);
    layout->addWidget(help_);
    setMenuWidget(row);

    QMenu* file = menus_->addMenu("File");
    Item(file, "Load &Robot...", Cm::LoadRobot, "Load a robotic arm from a file.");
    Item(file, "Load &Scenery...", Cm::LoadScenery, "Load scenery from a file.");
    file->addSeparator();
    Item(file, "Unload Scenery", Cm::UnloadScenery, "Unload the current scenery");
    file->addSeparator();
    Item(file, "Export &trajectory...", Cm::ExportTrajectory,
         "Write the loaded move's joints and end effector positions to a CSV file.");
    file->addSeparator();
    Item(file, "E&xit\tAlt+x", Cm::Exit, "Exit", QKeySequence(Qt::ALT | Qt::Key_X));

    QMenu* move = menus_->addMenu("Move");
    Item(move, "&New \tAlt+n", Cm::NewMove, "Open the text editor to edit a new move file.",
         QKeySequence(Qt::ALT | Qt::Key_N));
    Item(move, "&Load...", Cm::LoadMove, "Open and load a move file.");
    Item(move, "&Edit", Cm::EditMove, "Open the text editor to edit the move.");
    Item(move, "&Unload", Cm::UnloadMove, "Unload the current move");
    move->addSeparator();
    Item(move, "&Execute", Cm::Execute, "Execute the loaded move in either vitrual or real mode.");
    move->addSeparator();
    Item(move, "&Take initial position", Cm::InitialPosition, "Sets the robot to its initial position.");
    // Enabled only while an operation runs; Esc does the same.
    Item(move, "&Stop\tEsc", Cm::Stop, "Stop the running operation, leaving the robot where it is.")
        ->setEnabled(false);

    QMenu* view = menus_->addMenu("View");
    QMenu* from = view->addMenu("Change view &from point...");
    // A Qt shortcut holds for the whole window by default, so these keys are not tied to one child
    // having the focus.
    Item(from, "&Left\t<", Cm::FromLeft, "", QKeySequence(Qt::Key_Left));
    Item(from, "&Right\t>", Cm::FromRight, "", QKeySequence(Qt::Key_Right));
    Item(from, "&Up\t^", Cm::FromUp, "", QKeySequence(Qt::Key_Up));
    Item(from, "&Down\tv", Cm::FromDown, "", QKeySequence(Qt::Key_Down));
    Item(from, "&Closer\tPg Dn", Cm::FromCloser, "", QKeySequence(Qt::Key_PageDown));
    Item(from, "&Away\tPg Up", Cm::FromAway, "", QKeySequence(Qt::Key_PageUp));
    QMenu* at = view->addMenu("Change view &at point...");
    Item(at, "X0+\tShift + >", Cm::AtXPlus, "", QKeySequence(Qt::SHIFT | Qt::Key_Right));
    Item(at, "X0-\tShift + <", Cm::AtXMinus, "", QKeySequence(Qt::SHIFT | Qt::Key_Left));
    Item(at, "Y0+\tShift + Pg Up", Cm::AtYPlus, "", QKeySequence(Qt::SHIFT | Qt::Key_PageUp));
    Item(at, "Y0-\tShift + Pg Dn", Cm::AtYMinus, "", QKeySequence(Qt::SHIFT | Qt::Key_PageDown));
    Item(at, "Z0+\tShift + ^", Cm::AtZPlus, "", QKeySequence(Qt::SHIFT | Qt::Key_Up));
    Item(at, "Z0-\tShift + v", Cm::AtZMinus, "", QKeySequence(Qt::SHIFT | Qt::Key_Down));
    view->addSeparator();
    QAction* trace = Item(view, "&Trace end effector", Cm::TraceEndEffector,
                          "Draw the path of the end effector during the loaded move or not");
    trace->setCheckable(true);
    // The mark follows the state, however the command came.
    connect(view, &QMenu::aboutToShow, trace, [trace] { trace->setChecked(TraceVisible); });
    // Qt flips a checkable action's mark by itself on a trigger. Slots run in the order they were
    // connected, so this one comes after Item's, when the client has already had the command, and
    // sets the mark from the flag.
    connect(trace, &QAction::triggered, trace, [trace] { trace->setChecked(TraceVisible); });

    QMenu* options = menus_->addMenu("Options");
    Item(options, "&Working mode Real / Virtual", Cm::WorkingMode, "Toggle between real and virtual working mode.");
    Item(options, "&Command mode Manual / Playback ", Cm::CommandMode,
         "Toggles between manual and playback command mode.");
    options->addSeparator();
    Item(options, "&Rendering On/Off", Cm::Rendering, "Toggle between wireframe and rendering modes.");
    Item(options, "&Axes Visible", Cm::Axes, "Draw the three main axes on views or not");
    options->addSeparator();
    QMenu* speed = options->addMenu("&Manual mode speed...");
    // The keypad modifier ties the shortcut to the numeric pad, so a plus typed on the main keys
    // does not trigger it.
    Item(speed, "&Increase", Cm::SpeedIncrease, "Increase the speed of the manual command mode.",
         QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
    Item(speed, "&Decrease", Cm::SpeedDecrease, "Decrease the speed of the manual command mode.",
         QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
    options->addSeparator();
    Item(options, "&Simulation time scaling factor...", Cm::TimeScaling, "Set the simulation time scaling factor");
    options->addSeparator();
    Item(options, "Copy real position to virtual", Cm::CopyPosition,
         "Sets the virtual position of the robot to the real one.");

    QMenu* windows = menus_->addMenu("Windows");
    Item(windows, "&Multiple Robot View", Cm::MultipleViews, "Use four windows to view the robot.");
    Item(windows, "&Zoom in Robot View", Cm::ZoomRobotView, "Use one zoomed window to view the robot.");
    Item(windows, "&Zoom in Move  View", Cm::ZoomMoveView,
         "Zoom in the move window and use one window for the robot.");

    QMenu* help = help_->addMenu("&Help");
    Item(help, "&About...", Cm::About, "Version information and developer's credit.");
}

void MainFrame::BuildToolBar()
{
    QToolBar* bar = addToolBar("Tools");
    bar->setMovable(false);
    // Left to right as shown; a null glyph stands for a separator, and its id is not used.
    const struct {
        int id;
        const char* glyph;
    } buttons[] = {{Cm::LoadRobot, "load_robot"},       {Cm::LoadScenery, "load_scenery"},  {0, nullptr},
                   {Cm::NewMove, "new_move"},           {Cm::LoadMove, "load_move"},        {Cm::EditMove, "edit_move"},
                   {0, nullptr},                      {Cm::WorkingMode, "working_mode"},  {Cm::CommandMode, "command_mode"},
                   {0, nullptr},                      {Cm::InitialPosition, "initial_position"},
                   {Cm::Execute, "execute"},            {Cm::Stop, "stop"},                 {0, nullptr},                     {Cm::MultipleViews, "multiple_views"},
                   {Cm::ZoomRobotView, "zoom_robot"},   {Cm::ZoomMoveView, "zoom_move"},    {0, nullptr},
                   {Cm::Rendering, "rendering"}};
    for (const auto& button : buttons) {
        if (!button.glyph) {
            bar->addSeparator();
            continue;
        }
        // Used without a null check, so each number in the table needs an entry made in BuildMenu.
        QAction* action = Action(button.id);
        // The glyph load_robot becomes :/station/load_robot.svg. The menu shares the action and
        // would show the icon too, but for the attribute main sets on the application.
        action->setIcon(QIcon(QString(":/station/%1.svg").arg(button.glyph)));
        // Being the menu's own action, the button is enabled and disabled with the entry: Stop
        // starts out grey in both places.
        bar->addAction(action);
    }
}

// CanClose is asked only when no operation runs, since && ends at the first false. An ignored
// event leaves the window open.
void MainFrame::closeEvent(QCloseEvent* event)
{
    // The operation running now is ended with Stop first.
    if (!client_->Busy() && client_->CanClose())
        event->accept();
    else
        event->ignore();
}
