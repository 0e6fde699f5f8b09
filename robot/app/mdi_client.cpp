/*
 * Turns command ids, key presses and start-up files into robot, scenery and move loads, motion
 * runs, viewpoint changes and window arrangements. A robot has to be loaded first: the first
 * successful load creates the child windows, and the commands for scenery, moves and motion check
 * for it. Commands work on globals such as Robot, Move, Mode and MoveMode, then invalidate the
 * windows that show them. Executing a move and taking the initial position go through
 * LongOperation, which holds busy_ while the motion code reports back through the Display
 * callbacks. The constructor installs those callbacks and the destructor removes them.
 */
#include "mdi_client.h"

#include "card_io.h"
#include "editor_launch.h"
#include "eye_point.h"
#include "files/safe_write.h"
#include "hourglass.h"
#include "hardware.h"
#include "motion_calls.h"
#include "move_editor.h"
#include "move.h"
#include "path_trace.h"
#include "pictures.h"
#include "robot.h"
#include "running_operation.h"
#include "station_state.h"
#include "trajectory_file.h"

#include <QKeyEvent>
#include <QMainWindow>
#include <QScreen>
#include <QMdiSubWindow>
#include <QStatusBar>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// The text is passed as an argument, so a percent sign in a path prints as it stands. A format
// without %i simply ignores number, and a result beyond 2047 characters is cut off.
std::string Format(const char* format, const std::string& text, int number = 0)
{
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, format, text.c_str(), number);
    return buffer;
}

// True when both name one file, even by different paths.
bool SameFile(const std::string& a, const std::string& b)
{
    // The error_code overload returns false instead of throwing when a path cannot be examined.
    // Comparing the strings first lets a name match itself even when no such file exists.
    std::error_code error;
    return a == b || std::filesystem::equivalent(a, b, error);
}

// The line naming the capacity a refused robot or scenery file went beyond.
std::string LimitLine()
{
    // The newline is part of the result, so callers can append it to a message whether or not a
    // limit was exceeded.
    return Robot.ExceededLimit.empty() ? "" : "\n" + Robot.ExceededLimit;
}

const char* Title(ChildKind kind)
{
    switch (kind) {
    case ChildKind::FrontView: return "Front View";
    case ChildKind::Side1View: return "Side View 1";
    case ChildKind::Side2View: return "Side View 2";
    case ChildKind::UpView: return "Up View";
    case ChildKind::Move: return "Move";
    default: return "Information";
    }
}

}  // namespace

void MyMDIClient::BoxAlerts::exclamation(const std::string& text)
{
    client_.Box(BoxKind::Exclamation, text, ProgramTitle);
}

// The timer's callback tests busy_ at each tick, so the timer can keep running through a long
// operation without touching the card from here.
MyMDIClient::MyMDIClient(StationDialogs& dialogs, QWidget* parent)
    : QMdiArea(parent), dialogs_(dialogs), refresh_([this] {
          // A long operation refreshes the lines itself where it may.
          if (!busy_) RefreshCard();
      })
{
    set_alerts(&alerts_);
    std::snprintf(QuorvelName, sizeof QuorvelName, "%s", "QUORVEL Educational Robot");
    // These callbacks capture this and sit in a global, so they must not outlive the client; the
    // destructor replaces the whole structure.
    Display.redraw = [this] { ShowAllNow(); };
    // Only notes the change. ShowMotion reads the flag on its next turn for the information window
    // and then repaints the lamp rows too.
    Display.switch_changed = [this](int, int, int) { lamps_changed_ = true; };
    // One operation can pass through several legs, so the text for a stop follows the leg under
    // way and replaces the one LongOperation was given. The texts are literals, so keeping the
    // bare pointer is enough.
    Display.leg_started = [this](MotionLeg leg) {
        switch (leg) {
        case MotionLeg::Homing: stopped_ = "Homing was stopped.\nThe real robot's position is still unknown."; break;
        case MotionLeg::InitialPosition: stopped_ = "The robot was stopped on its way to the initial position."; break;
        case MotionLeg::Move: stopped_ = "The move was stopped."; break;
        }
    };
}

MyMDIClient::~MyMDIClient()
{
    // Resetting the structure drops the lambdas that hold this, and the alerts pointer goes next
    // because alerts_ is a member of this object.
    Display = MotionDisplay{};
    set_alerts(nullptr);
}

bool MyMDIClient::Box(BoxKind kind, const std::string& text, const std::string& caption)
{
    return dialogs_.message(kind, caption, text);
}

void MyMDIClient::StartUp(CardKind kind, const std::string& iocard)
{
    // An empty message means the card opened; otherwise the message is shown before the start
    // picture.
    const std::string message = OpenCard(kind, iocard);
    if (!message.empty()) Box(BoxKind::Plain, message, ProgramTitle);
    ShowPicture(window(), ":/station/start.svg", 6);
}

void MyMDIClient::LoadFiles(const std::vector<std::string>& files)
{
    // The robot is a condition for the rest, so a failed robot file ends the loading. A failed
    // scenery file does not keep the move file from being tried.
    if (files.empty() || !LoadRobotFile(files[0])) return;
    if (files.size() > 1) LoadSceneryFile(files[1]);
    if (files.size() > 2) LoadMoveFile(files[2]);
}

void MyMDIClient::Command(int id)
{
    switch (id) {
    case Cm::LoadRobot: CmLoadRobot(); break;
    case Cm::LoadScenery: CmLoadScenery(); break;
    case Cm::UnloadScenery: CmUnloadScenery(); break;
    case Cm::ExportTrajectory: CmExportTrajectory(); break;
    case Cm::Exit: window()->close(); break;
    case Cm::NewMove: CmNewMove(); break;
    case Cm::LoadMove: CmLoadMove(); break;
    case Cm::EditMove: CmEditMove(); break;
    case Cm::UnloadMove: CmUnloadMove(); break;
    case Cm::Execute: CmExecute(); break;
    case Cm::InitialPosition: CmInitialPosition(); break;
    case Cm::Stop:
        // Stop only raises a flag, which LongOperation reads once the operation has returned.
        // Without a running operation the request is dropped, so it cannot end a later one.
        if (busy_) StopRequested = true;
        break;
    case Cm::FromLeft: case Cm::FromRight: case Cm::FromUp: case Cm::FromDown: case Cm::FromCloser: case Cm::FromAway:
    case Cm::AtXPlus: case Cm::AtXMinus: case Cm::AtYPlus: case Cm::AtYMinus: case Cm::AtZPlus: case Cm::AtZMinus:
        CmViewPoint(id);
        break;
    case Cm::Rendering:
        if (Robot.Defined) {
            Robot.Rendering = Robot.Rendering == Wireframe ? SolidRendering : Wireframe;
            RedrawViews();
        }
        break;
    case Cm::Axes:
        // The flag alternates between 1 and 0: 1 - 1 gives 0 and 1 - 0 gives 1.
        AxesVisible = std::int16_t(1 - AxesVisible);
        RedrawViews();
        break;
    case Cm::TraceEndEffector:
        TraceVisible = std::int16_t(1 - TraceVisible);
        RedrawViews();
        break;
    case Cm::SpeedIncrease: CmSpeed(true); break;
    case Cm::SpeedDecrease: CmSpeed(false); break;
    case Cm::WorkingMode: CmWorkingMode(); break;
    case Cm::CommandMode:
        if (Robot.Defined) {
            MoveMode = MoveMode == ManualCommand ? PlaybackCommand : ManualCommand;
            RedrawInfo();
        }
        break;
    case Cm::TimeScaling: CmTimeScaling(); break;
    case Cm::CopyPosition: CmCopyPosition(); break;
    case Cm::MultipleViews: CmMultipleViews(); break;
    case Cm::ZoomRobotView: CmZoomRobotView(); break;
    case Cm::ZoomMoveView: CmZoomMoveView(); break;
    case Cm::About:
        Box(BoxKind::Plain, "\tThis is version 1.0\nThe robot station of the automation laboratory.",
            "About Velmora");
        break;
    default: break;
    }
}

bool MyMDIClient::LoadRobotFile(const std::string& path)
{
    // Cleared before the file is read, so even a failed load leaves the real position unknown.
    // CmCopyPosition then refuses, and ShowMotion leaves the views alone until the position is
    // verified again.
    Robot.PositionVerified = 0;
    std::int16_t result;
    {
        // The inner block ends the hourglass before a message box can appear.
        Hourglass hourglass;
        result = Robot.OpenRobot(path.c_str());
    }
    // Zero is success, -1 a file that cannot be opened, and another value goes into the message as
    // the number of the bad line.
    if (result != 0) {
        // After a failure no robot counts as loaded, whatever was loaded before. The child windows
        // stay if they exist, and are redrawn to show this.
        Robot.Defined = 0;
        Box(BoxKind::Plain,
            result == -1 ? Format("Error : Cannot open robot description file '%s'.", path)
                         : Format("While loading robot description file '%s',\nan error was found in line number %i",
                                  path, result) +
                               LimitLine(),
            ProgramTitle);
        RedrawChildren();
        return false;
    }
    // Motor arrays are used from index 1 to nMotors. The virtual arm starts from the q0 values of
    // the new robot.
    for (int i = 1; i <= nMotors; ++i) Robot.vq[i] = Robot.q0[i];
    // The windows are made on the first successful load and reused for later robots, so pointers
    // to them stay the same.
    if (!ChildrenExist) CreateChildren();
    ChildrenExist = 1;
    Robot.Defined = 1;
    PlaceSimulatedArm();
    Robot.UpdatePose();
    // The card is refreshed only when the program is not locked in simulation. The period is
    // rounded to whole milliseconds, so 54.9 would become 55.
    if (!SimOnlyMode) refresh_.start(int(std::lround(RefreshPeriod)));
    RedrawChildren();
    return true;
}

void MyMDIClient::CreateChildren()
{
    // The order here becomes the order of views_, and Simulate relies on the front view being at
    // index 0.
    const struct {
        ChildKind kind;
        VECTOR from;
    } views[] = {{ChildKind::FrontView, {0.1, -1600, 400}},
                 {ChildKind::Side1View, {-900, -1200, 900}},
                 {ChildKind::Side2View, {600, -1400, 900}},
                 {ChildKind::UpView, {0.1, 0.1, 2000}}};
    auto add = [this](ChildWindow* child) {
        // addSubWindow wraps the child in a frame and takes it into Qt's parent tree, which
        // deletes it. children_, views_, move_ and info_ only point to it.
        QMdiSubWindow* frame = addSubWindow(child);
        frame->setWindowTitle(Title(child->Kind()));
        children_.push_back(child);
        frame->show();
    };
    for (std::size_t i = 0; i < 4; ++i) {
        views_[i] = new ViewWindow(*this, views[i].kind, views[i].from);
        add(views_[i]);
    }
    move_ = new MovementWindow(*this);
    add(move_);
    info_ = new InfoWindow(*this);
    add(info_);
}

void MyMDIClient::CmLoadRobot()
{
    // The question comes only when a robot is loaded; answering no leaves robot, move and scenery
    // untouched.
    if (Robot.Defined &&
        !Box(BoxKind::Question, "A robot has already been loaded.\nDo you want to load a new one ?", WarningCaption))
        return;
    Move.Defined = 0;
    Time = 0;
    Move.FullTime = 0;
    Robot.ScnDefined = 0;
    const std::string path = dialogs_.open_file("Robot files (*.rbt)", "rbt");
    if (!path.empty()) LoadRobotFile(path);
    RedrawChildren();
}

void MyMDIClient::LoadSceneryFile(const std::string& path)
{
    std::int16_t result;
    {
        Hourglass hourglass;
        result = Robot.OpenScene(path.c_str());
    }
    if (result == -1)
        Box(BoxKind::Plain, Format("Error : Cannot open scenery description file '%s'.", path), ProgramTitle);
    else if (result > 0)
        Box(BoxKind::Plain,
            Format("While loading scenery description file '%s',\nan error was found in line number %i.", path,
                   result) +
                LimitLine(),
            ProgramTitle);
    // Any result other than 0 leaves no scenery defined, even if one was loaded before. Views and
    // information are redrawn in both cases.
    Robot.ScnDefined = result == 0 ? 1 : 0;
    RedrawViews();
    RedrawInfo();
}

void MyMDIClient::CmLoadScenery()
{
    if (!Robot.Defined) {
        Box(BoxKind::Stop, "There is no robot loaded.\nYou have to load a robot first and then a scenery.",
            WarningCaption);
        return;
    }
    const std::string path = dialogs_.open_file("Scenery files (*.scn)", "scn");
    if (!path.empty()) LoadSceneryFile(path);
}

void MyMDIClient::CmUnloadScenery()
{
    if (!Robot.ScnDefined) return;
    if (!Box(BoxKind::Question, Format("Current scenery : %s\nAre you sure you want to unload it ?", Robot.ScnName),
             WarningCaption))
        return;
    Robot.EraseScene();
    Robot.ScnDefined = 0;
    RedrawViews();
    RedrawInfo();
}

void MyMDIClient::CmExportTrajectory()
{
    if (!Robot.Defined || !Move.Defined) {
        Box(BoxKind::Plain, "You have to load a move before exporting its trajectory !", ProgramTitle);
        return;
    }
    // Only the extension changes, so a move read from moves/pick.mov suggests moves/pick.csv in
    // the same folder.
    const std::string suggested = std::filesystem::path(Move.FileName).replace_extension(".csv").string();
    const std::string path = dialogs_.save_file("Trajectory files (*.csv)", "csv", suggested);
    if (path.empty()) return;
    TrajectoryExport result;
    {
        Hourglass hourglass;
        result = ExportTrajectory(path, Move, TrajectoryRate);
    }
    switch (result) {
    case TrajectoryExport::Written:
        // Success is reported for three seconds in the status bar rather than in a box, and only
        // when the top window is a QMainWindow.
        if (auto* frame = qobject_cast<QMainWindow*>(window()))
            frame->statusBar()->showMessage("Trajectory exported.", 3000);
        break;
    case TrajectoryExport::TooLong:
        Box(BoxKind::Plain,
            "The move lasts too long to export its trajectory:\nat " + std::to_string(int(TrajectoryRate)) +
                " samples a second it would take more than " + std::to_string(MaxTrajectoryRows) + " lines.",
            ProgramTitle);
        break;
    case TrajectoryExport::NotWritten:
        Box(BoxKind::Plain, Format("Unable to write the trajectory file '%s':\n", path) + std::strerror(errno) + ".",
            ProgramTitle);
        break;
    }
}

// Chooses among three outcomes of EditorCommand: an error text is shown, an empty argument list
// means the station's own editor, and anything else is started as a separate program.
void MyMDIClient::StartEditor(const std::string& file)
{
    const char* newFile = "untitled.mov";
    // An external editor needs a name, so a new move goes to it as untitled.mov, a relative path.
    // The station's own editor gets the empty name instead and treats it as a new move.
    const EditorLaunch launch =
        EditorCommand([](const char* name) { return std::getenv(name); }, file.empty() ? newFile : file);
    if (!launch.error.empty()) {
        Box(BoxKind::Plain, launch.error, ProgramTitle);
        return;
    }
    if (launch.argv.empty()) {
        OpenOwnEditor(file);
        return;
    }
    // Another program needs a file to open: an empty one where there is none;
    // an existing file keeps what it holds.
    std::error_code missing;
    // The tests run from left to right, so the empty file is written only for a new move whose
    // name is not yet taken. A nonzero result from write_safely means it could not be created.
    if (file.empty() && !std::filesystem::exists(newFile, missing) && files::write_safely(newFile, "") != 0) {
        Box(BoxKind::Plain, Format("Unable to run %s", std::string("the editor: cannot create ") + newFile),
            ProgramTitle);
        return;
    }
    if (dialogs_.start_detached(launch.argv)) return;
    std::string command;
    // The words are joined with spaces for the message only; the program itself was started from
    // the separate arguments.
    for (const std::string& word : launch.argv) command += (command.empty() ? "" : " ") + word;
    Box(BoxKind::Plain, Format("Unable to run %s", command), ProgramTitle);
}

void MyMDIClient::OpenOwnEditor(const std::string& file)
{
    // A QPointer turns null when its editor is deleted, so closed editors are swept out here
    // before the list is searched.
    std::erase_if(editors_, [](const QPointer<MoveEditor>& editor) { return editor.isNull(); });
    // A file already open is brought to the front instead of getting a second editor, in which two
    // sets of changes could overwrite each other. An empty name skips this, so each new move gets
    // its own editor.
    for (MoveEditor* editor : editors_)
        if (!file.empty() && SameFile(editor->FileName(), file)) {
            editor->show();
            editor->raise();
            editor->activateWindow();
            return;
        }
    // The top window is the parent, so Qt owns the editor and editors_ merely watches it. The
    // callback brings each save back to MoveSaved.
    auto* editor = new MoveEditor(dialogs_, [this](MoveEditor& saved) { MoveSaved(saved); }, window());
    if (!file.empty() && !editor->Open(file)) {
        // The editor is not yet in editors_, so one that failed to open its file can be deleted at
        // once.
        delete editor;
        return;
    }
    editors_.push_back(editor);
    editor->show();
    editor->activateWindow();
}

std::vector<MoveEditor*> MyMDIClient::Editors() const
{
    std::vector<MoveEditor*> open;
    // Editors closed since the last OpenOwnEditor call are still in the list as null pointers and
    // are passed over.
    for (MoveEditor* editor : editors_)
        if (editor) open.push_back(editor);
    return open;
}

void MyMDIClient::MoveSaved(MoveEditor& editor)
{
    // A move is loaded for a robot, and not while an operation runs.
    if (!Robot.Defined || busy_) return;
    const std::string path = editor.FileName();
    // Decides only the wording of the question. Saving under another name than the loaded move
    // still offers to load the new file.
    const bool loaded = Move.Defined && SameFile(Move.FileName, path);
    if (!Box(BoxKind::Question,
             Format(loaded ? "The move file '%s' was saved.\nDo you want to load it again ?"
                           : "The move file '%s' was saved.\nDo you want to load it ?",
                    path),
             ProgramTitle))
        return;
    const int result = LoadMoveFile(path);
    if (result > 0) editor.GoToLine(result);
}

void MyMDIClient::CmNewMove()
{
    StartEditor("");
}

void MyMDIClient::CmEditMove()
{
    StartEditor(Move.Defined ? Move.FileName : "");
}

// Does not check for a robot itself; LoadFiles, CmLoadMove and MoveSaved each make sure of one
// before calling.
int MyMDIClient::LoadMoveFile(const std::string& path)
{
    int result;
    {
        Hourglass hourglass;
        result = Move.OpenMove(path.c_str());
    }
    if (result == -1)
        Box(BoxKind::Plain, Format("Error: Cannot open movement file '%s'.", path), ProgramTitle);
    else if (result > 0)
        Box(BoxKind::Plain,
            Format("While loading movement file '%s',\nan error was found in line number %i", path, result),
            ProgramTitle);
    Move.Defined = result == 0 ? 1 : 0;
    // The name is taken over only from a file that was read without error. CmEditMove, the export
    // and the unload question use it later.
    if (result == 0) Move.FileName = path;
    RedrawMove();
    RedrawInfo();
    return result;
}

void MyMDIClient::CmLoadMove()
{
    if (!Robot.Defined) {
        Box(BoxKind::Stop,
            "There is no robot loaded.\nI have to know which robot the move is made for.\nLoad a robot and try again.",
            WarningCaption);
        return;
    }
    const std::string path = dialogs_.open_file("Movement files (*.mov)", "mov");
    if (!path.empty()) LoadMoveFile(path);
}

void MyMDIClient::CmUnloadMove()
{
    if (!Move.Defined) return;
    if (!Box(BoxKind::Question, Format("Current move : %s\nAre you sure you want to unload it ?", Move.FileName),
             WarningCaption))
        return;
    Move.Defined = 0;
    // Time and the full length go back to zero with the move, so the redrawn windows do not show
    // times of a move that is gone.
    Time = 0;
    Move.FullTime = 0;
    RedrawMove();
    RedrawInfo();
}

// Wraps an operation in the same preparation and clean-up, whichever way it ends. The operation
// runs to its return inside this call, so what it captures by reference or this stays valid.
template <typename Operation>
void MyMDIClient::LongOperation(const char* stopped, Operation operation)
{
    Hourglass hourglass(true);
    // Brings the images up to date before busy_ is set, because from then on the windows only show
    // what the motion code paints into them.
    ShowAllNow();
    busy_ = true;
    // This is the starting text; leg_started may put a more exact one in its place while the
    // operation runs.
    stopped_ = stopped;
    // Clears a request left from earlier, which would otherwise end the new operation at its
    // start.
    StopRequested = false;
    {
        // The inner block destroys running before busy_ is cleared, so the Stop item and window
        // serving are finished with while the client still counts as busy.
        RunningOperation running(window(), stop_);
        operation();
    }
    busy_ = false;
    Robot.UpdatePose();
    // The progress callback belongs to this operation, and the one Simulate installs holds a
    // chosen view. Dropping it with the arm animations leaves nothing of the run behind.
    Display.progress = nullptr;
    for (auto& arm : arms_) arm.reset();
    // The request is copied before it is cleared, because the box comes last, when the windows are
    // back in their normal state.
    const bool wasStopped = StopRequested;
    StopRequested = false;
    // Also what changed size meanwhile.
    RedrawChildren();
    if (wasStopped) Box(BoxKind::Plain, stopped_, ProgramTitle);
}

void MyMDIClient::ShowMotion()
{
    // One window a call, in turn: each of the four views and the position
    // rows about ten times a second.
    const std::size_t part = motion_part_++ % (views_.size() + 1);
    if (part == views_.size()) {
        ImageCanvas& image = info_->Image();
        Robot.PrintPos(image, image.width(), image.height(), Move.FullTime);
        // The position rows, and the switch panel when a lamp changed: the
        // less goes to the screen, the sooner the next window can go.
        const InfoRows rows(image.width(), image.height());
        // Rows 5 to 7 are shown on an ordinary turn and 5 to 11 after a lamp change. PrintPos has
        // already painted into the image; this only limits what is copied to the screen.
        const Rect first = rows.Row(5), last = rows.Row(lamps_changed_ ? 11 : 7);
        lamps_changed_ = false;
        info_->ShowPart(Rect{first.left, first.top, last.right + 1, last.bottom + 1});
        return;
    }
    ViewWindow* view = views_[part];
    // Without a verified position there is no real pose to draw, and a minimised view would be
    // painted for nothing. The turn is used up either way.
    if (!Robot.PositionVerified || view->Frame()->isMinimized()) return;
    std::unique_ptr<ArmAnimation>& arm = arms_[part];
    if (arm) {
        // Later turns copy only the area that Frame reports for the new pose.
        view->ShowPart(arm->Frame());
        return;
    }
    // On a view's first turn in an operation there is no animation yet. It is built on the image
    // ShowAllNow has just drawn, and the whole image is shown once so that screen and image agree.
    arm = std::make_unique<ArmAnimation>(view->Image(), view->FromPoint, view->AtPoint, AxesVisible);
    arm->Frame();
    view->ShowImage();
}

void MyMDIClient::CmExecute()
{
    if (!Robot.Defined) {
        Box(BoxKind::Plain, "You have to load a robot before executing a move !", ProgramTitle);
        return;
    }
    if (!Move.Defined) {
        Box(BoxKind::Plain, "You have to load a move before executing it !", ProgramTitle);
        return;
    }
    // In manual mode the keys drive the motors through CheckKey, so a loaded move runs only after
    // the switch to playback.
    if (MoveMode == ManualCommand) {
        Box(BoxKind::Plain, "Command mode is currently set to manual.\nTurn it to playback and try again.",
            ProgramTitle);
        return;
    }
    // The real robot runs the move while ShowMotion displays it a window at a time; the virtual
    // one goes through Simulate.
    if (Mode == RealRobot) {
        LongOperation("The move was stopped.", [this] {
            Display.progress = [this] { ShowMotion(); };
            RunMove();
        });
    } else {
        LongOperation("The simulation was stopped.", [this] { Simulate(); });
    }
}

void MyMDIClient::Simulate()
{
    ViewWindow* front = views_[0];
    // Null when the move or information window is the active one. The simulation then draws the
    // front view only, and that is the view shown.
    ViewWindow* active = ActiveView();
    ViewWindow* shown = active ? active : front;
    const SimulationView frontView{&front->Image(), front->FromPoint, front->AtPoint};
    SimulationView activeView{};
    if (active) activeView = SimulationView{&active->Image(), active->FromPoint, active->AtPoint};
    // The view is captured by value, so the callback keeps showing the one chosen at the start
    // even if the user activates another window during the run.
    Display.progress = [this, shown] {
        shown->ShowImage();
        move_->ShowImage();
        info_->ShowImage();
    };
    // Unknown refresh rates read as 0.
    const qreal hz = screen()->refreshRate();
    // A reading below 1 falls back to 60 frames a second.
    Display.frame_rate = hz >= 1 ? hz : 60;
    RunSimulation(active ? &activeView : nullptr, frontView, &move_->Image());
}

void MyMDIClient::CmInitialPosition()
{
    if (!Robot.Defined) {
        Box(BoxKind::Plain, "You have to load a robot before executing a move !", ProgramTitle);
        return;
    }
    RunInitialPositionShown();
}

void MyMDIClient::RunInitialPositionShown()
{
    LongOperation("The robot was stopped on its way to the initial position.", [this] {
        Display.progress = [this] { ShowMotion(); };
        RunInitialPosition();
    });
}

// Returns null when no view is active, which includes the time before the first robot, when views_
// holds only null pointers.
ViewWindow* MyMDIClient::ActiveView() const
{
    QMdiSubWindow* frame = currentSubWindow();
    for (ViewWindow* view : views_)
        if (view && view->Frame() == frame) return view;
    return nullptr;
}

ViewWindow* MyMDIClient::View(ChildKind kind) const
{
    for (ViewWindow* view : views_)
        if (view && view->Kind() == kind) return view;
    return nullptr;
}

void MyMDIClient::CmViewPoint(int id)
{
    ViewWindow* view = ActiveView();
    // Only the two side views have a movable viewpoint; the front and up views ignore these
    // commands.
    if (!Robot.Defined || !view || (view->Kind() != ChildKind::Side1View && view->Kind() != ChildKind::Side2View))
        return;
    // References into the window, so the changes below take effect in the view itself. The From
    // commands move the eye, while the At commands shift the point looked at and leave the eye
    // where it is.
    VECTOR& from = view->FromPoint;
    VECTOR& at = view->AtPoint;
    switch (id) {
    case Cm::FromLeft: RotateEye(from, at, MoveFromStep); break;
    case Cm::FromRight: RotateEye(from, at, -MoveFromStep); break;
    case Cm::FromUp: RaiseEye(from, at, MoveFromStep); break;
    case Cm::FromDown: RaiseEye(from, at, -MoveFromStep); break;
    case Cm::FromCloser: ChangeEyeDistance(from, at, true); break;
    case Cm::FromAway: ChangeEyeDistance(from, at, false); break;
    case Cm::AtXPlus: at.x += MoveAtStep; break;
    case Cm::AtXMinus: at.x -= MoveAtStep; break;
    case Cm::AtYPlus: at.y += MoveAtStep; break;
    case Cm::AtYMinus: at.y -= MoveAtStep; break;
    case Cm::AtZPlus: at.z += MoveAtStep; break;
    case Cm::AtZMinus: at.z -= MoveAtStep; break;
    // An id that changes nothing leaves before the view is marked as changed.
    default: return;
    }
    view->ViewParamsChanged = 1;
    view->Invalidate();
}

void MyMDIClient::CmSpeed(bool increase)
{
    if (!ChildrenExist || MoveMode != ManualCommand) return;
    // Speeds step through 2000 / n for n from 1 to 10, that is from 2000 down to 200. At 500, n is
    // 4: an increase gives 2000 / 3 = 666 and a decrease 2000 / 5 = 400. Whole-number division
    // finds the same n again, as 2000 / 666 is 3. The lower bound of 1 prevents a division by
    // zero.
    const int n = 2000 / std::max<int>(KeySpeed, 1);
    if (increase && n > 1) KeySpeed = std::int16_t(2000 / (n - 1));
    if (!increase && n < 10) KeySpeed = std::int16_t(2000 / (n + 1));
    RedrawInfo();
}

void MyMDIClient::CmWorkingMode()
{
    if (!Robot.Defined) return;
    if (SimOnlyMode) {
        Box(BoxKind::Plain, "Sorry, the program is locked in simulation mode.", ProgramTitle);
        return;
    }
    Mode = Mode == VirtualRobot ? RealRobot : VirtualRobot;
    // The pose is worked out again for the arm now selected before the windows are redrawn from
    // it.
    Robot.UpdatePose();
    RedrawViews();
    RedrawInfo();
}

void MyMDIClient::CmTimeScaling()
{
    if (!ChildrenExist) return;
    char preset[32];
    std::snprintf(preset, sizeof preset, "%4.2lf", double(TimeScaling));
    const std::optional<std::string> text = dialogs_.time_scaling(preset);
    // No value means the dialog was cancelled, which leaves factor and display alone.
    if (!text) return;
    // The number the text starts with; a factor that is not positive would
    // never let a simulation end, so the previous one stays.
    const double value = std::strtod(text->c_str(), nullptr);
    // Text such as "2.5x" gives 2.5, while "abc" gives 0 and is turned down. The upper bound lies
    // just under the largest float, so the conversion cannot overflow.
    if (value > 0 && std::isfinite(value) && value <= 3.4e38) TimeScaling = float(value);
    RedrawInfo();
}

void MyMDIClient::CmCopyPosition()
{
    if (!Robot.Defined) return;
    if (!Robot.PositionVerified) {
        Box(BoxKind::Plain, "Unable to copy the real position to the virtual\nThe real robot's position is unknown",
            ProgramTitle);
        return;
    }
    // Converts the real motors' step counts into joint values for the virtual arm.
    for (int i = 1; i <= nMotors; ++i) Robot.vq[i] = Robot.StepsToJoint(std::uint8_t(i), Robot.qSteps[i]);
    Robot.UpdatePose();
    // With the real robot selected the windows do not show the virtual arm, so nothing needs
    // redrawing.
    if (Mode == VirtualRobot) {
        RedrawViews();
        RedrawInfo();
    }
}

ViewWindow* MyMDIClient::ChosenView() const
{
    // The fallback exists once the children do, so callers test ChildrenExist first and use the
    // result without a null check.
    ViewWindow* active = ActiveView();
    return active ? active : View(ChildKind::Side1View);
}

void MyMDIClient::RestoreMaximised()
{
    for (ChildWindow* child : children_)
        if (child->Frame()->isMaximized()) child->Frame()->showNormal();
}

void MyMDIClient::CmMultipleViews()
{
    if (!ChildrenExist) return;
    RestoreMaximised();
    // The wanted arrangement is already in force, so a redraw is enough and the frames do not
    // flicker.
    if (FourViews && !ZoomInMove) {
        RedrawChildren();
        return;
    }
    const bool wasZoomed = ZoomInMove;
    // The flags change before any frame does, so a LayOut called while the frames are being
    // restored already places them in the new arrangement.
    ZoomInMove = 0;
    FourViews = 1;
    // The frames are minimised first and then restored one by one. The move window joins in only
    // when it was zoomed and has to give up that place.
    for (ViewWindow* view : views_) view->Frame()->showMinimized();
    if (wasZoomed) move_->Frame()->showMinimized();
    for (ViewWindow* view : views_) view->Frame()->showNormal();
    if (wasZoomed) move_->Frame()->showNormal();
    RedrawChildren();
}

void MyMDIClient::CmZoomRobotView()
{
    if (!ChildrenExist) return;
    RestoreMaximised();
    if (!FourViews && !ZoomInMove) {
        RedrawChildren();
        return;
    }
    const bool wasZoomed = ZoomInMove;
    ZoomInMove = 0;
    FourViews = 0;
    // Chosen before the frames are minimised, since minimising can change which window is active
    // and so which view would be picked.
    ViewWindow* chosen = ChosenView();
    for (ViewWindow* view : views_) view->Frame()->showMinimized();
    if (wasZoomed) move_->Frame()->showMinimized();
    // Only the chosen view comes back; the other three stay minimised until the multiple views are
    // asked for.
    chosen->Frame()->showNormal();
    if (wasZoomed) move_->Frame()->showNormal();
    RedrawChildren();
}

void MyMDIClient::CmZoomMoveView()
{
    if (!ChildrenExist) return;
    RestoreMaximised();
    if (ZoomInMove) {
        RedrawChildren();
        return;
    }
    // FourViews keeps its value here. The other two arrangement commands test ZoomInMove as well,
    // so they still rearrange the frames after this one.
    ZoomInMove = 1;
    ViewWindow* chosen = ChosenView();
    for (ViewWindow* view : views_) view->Frame()->showMinimized();
    move_->Frame()->showMinimized();
    chosen->Frame()->showNormal();
    move_->Frame()->showNormal();
    RedrawChildren();
}

bool MyMDIClient::CanClose()
{
    if (!Box(BoxKind::Question, "Do you really want to quit?", "Request to exit")) return false;
    const std::vector<MoveEditor*> editors = Editors();
    // Every editor is asked before one is closed, so a refusal from the last leaves all of them
    // open.
    for (MoveEditor* editor : editors)
        if (!editor->MayClose()) return false;
    for (MoveEditor* editor : editors) editor->CloseAsked();
    if (!SimOnlyMode) {
        // The return is offered only when the real position is known. Accepting switches to the
        // real robot first, because the operation acts on the current mode.
        if (Robot.PositionVerified &&
            Box(BoxKind::Question,
                "Before exiting, it is suggested\nto return the robot to it's initial position.\nDo you wish to do so ?",
                ProgramTitle)) {
            Mode = RealRobot;
            RunInitialPositionShown();
        }
        refresh_.stop();
    }
    // Set last, so Exiting stays false through the questions and the return to the initial
    // position.
    exiting_ = true;
    return true;
}

bool MyMDIClient::KeyPressed(const QKeyEvent& event)
{
    // The shortcut map does not always match the keypad's plus and minus
    // (seen on X11), so the speed keys are also taken from the key itself.
    if (event.modifiers() & Qt::KeypadModifier) {
        if (event.key() == Qt::Key_Plus) {
            Command(Cm::SpeedIncrease);
            return true;
        }
        if (event.key() == Qt::Key_Minus) {
            Command(Cm::SpeedDecrease);
            return true;
        }
    }
    return TypedText(event.text());
}

// Handles the characters in order and gives up at the first control character. Printable ones
// count as taken even when they drive no motor. Decoding to UCS-4 makes a surrogate pair one
// character.
bool MyMDIClient::TypedText(const QString& text)
{
    if (text.isEmpty()) return false;
    for (char32_t ch : text.toUcs4()) {
        if (ch < 32 || ch == 127) return false;
        CheckSurprise(ch);
    }
    return true;
}

void MyMDIClient::CheckKey(char32_t ch)
{
    int motor;
    bool up;
    // MotorKey comes last in the test and fills motor and up when it recognises the character, so
    // Jog is reached only with both set.
    if (!Robot.Defined || MoveMode != ManualCommand || !MotorKey(ch, motor, up)) return;
    Hourglass hourglass;
    Jog(motor, up);
}

void MyMDIClient::CheckSurprise(char32_t ch)
{
    // The character drives a motor first, if it is a motor key, and counts towards the word as
    // well.
    CheckKey(ch);
    if (!surprise_.Type(ch)) return;
    // The frames are minimised to clear the area for the picture, then all are restored, including
    // those that were minimised before.
    if (ChildrenExist)
        for (ChildWindow* child : children_) child->Frame()->showMinimized();
    ShowPicture(viewport(), ":/station/surprise.svg", 3);
    if (ChildrenExist)
        for (ChildWindow* child : children_) child->Frame()->showNormal();
    RedrawChildren();
}

void MyMDIClient::LayOut(ChildWindow& child)
{
    QMdiSubWindow* frame = child.Frame();
    // Minimised and maximised frames keep their state; setting a geometry here would work against
    // the user's choice.
    if (!frame || frame->isMinimized() || frame->isMaximized()) return;
    const Placement p = ChildPlacement(child.Kind(), viewport()->width(), viewport()->height());
    const QRect wanted(p.x, p.y, p.width, p.height);
    // Setting an unchanged geometry is skipped, so repeated calls settle instead of causing
    // further resizing.
    if (frame->geometry() != wanted) frame->setGeometry(wanted);
}

void MyMDIClient::RedrawChildren()
{
    for (ChildWindow* child : children_) child->Invalidate();
}

void MyMDIClient::RedrawViews()
{
    for (ViewWindow* view : views_)
        if (view) view->Invalidate();
}

void MyMDIClient::RedrawInfo()
{
    if (info_) info_->Invalidate();
}

void MyMDIClient::RedrawMove()
{
    if (move_) move_->Invalidate();
}

// Paints at once instead of invalidating, since the motion code needs finished images to draw
// into. It also serves as the Display.redraw callback.
void MyMDIClient::ShowAllNow()
{
    // A moving arm starts again from the views as they are drawn now.
    for (auto& arm : arms_) arm.reset();
    for (ChildWindow* child : children_) {
        child->Render();
        child->ShowImage();
    }
}

void MyMDIClient::resizeEvent(QResizeEvent* event)
{
    QMdiArea::resizeEvent(event);
    // The placements depend on the size of the viewport, so the children are invalidated after the
    // base class has handled the new size.
    RedrawChildren();
}

void MyMDIClient::keyPressEvent(QKeyEvent* event)
{
    // Keys not taken here, such as those without text, go on to the base class.
    if (!KeyPressed(*event)) QMdiArea::keyPressEvent(event);
}
