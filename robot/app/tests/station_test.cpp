// The station's frame, commands and windows on the offscreen platform, with
// every dialog answered from a script and every wait on a virtual clock.
#include "card_io.h"
#include "frame.h"
#include "hardware.h"
#include "motion_clock.h"
#include "motion_hooks.h"
#include "move.h"
#include "move_editor.h"
#include "path_trace.h"
#include "robot.h"
#include "station_state.h"
#include "trajectory_file.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <map>
#include <optional>
#include <unistd.h>

// From the motion header, whose Display clashes with the X11 one that Qt's
// application header brings in.
extern std::int16_t KeySpeed;

namespace fs = std::filesystem;

namespace {

// Drives a MainFrame through commands, key presses and mouse clicks, and checks the boxes it
// shows, the global robot and move state, the window layout and the files written. The dialogs are
// played from queues that a test fills before it issues a command, because the command runs to its
// end, dialogs included, before the call returns. The Station fixture gives each test a new frame,
// reset globals, a virtual clock and an empty working directory, and takes them down again in a
// fixed order. Long operations are reached from inside by timers that fire when the operation
// serves the window system.
struct Shown {
    BoxKind kind;
    std::string caption;
    std::string text;
};

class ScriptedDialogs : public StationDialogs {
public:
    // Boxes that are not questions are recorded and return true without using up an answer. A
    // question with no answer queued fails the test and counts as declined, so a test must queue
    // exactly the answers it expects to need.
    bool message(BoxKind kind, const std::string& caption, const std::string& text) override
    {
        shown.push_back({kind, caption, text});
        if (kind != BoxKind::Question) return true;
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text;
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // An empty queue means the user cancelled, which is an empty file name and not a failure. The
    // filter and the extension are recorded as one string, such as "Robot files (*.rbt) rbt".
    std::string open_file(const std::string& filter, const std::string& defaultExt) override
    {
        filters.push_back(filter + " " + defaultExt);
        if (files.empty()) return {};
        const std::string file = files.front();
        files.pop_front();
        return file;
    }
    // Cancelling can be scripted in two ways: by an empty queue, or by a nullopt entry between
    // other answers.
    std::optional<std::string> time_scaling(const std::string& preset) override
    {
        presets.push_back(preset);
        if (factors.empty()) return std::nullopt;
        const std::optional<std::string> factor = factors.front();
        factors.pop_front();
        return factor;
    }
    bool start_detached(const std::vector<std::string>& argv) override
    {
        started.push_back(argv);
        return can_start;
    }
    std::string save_file(const std::string& filter, const std::string& defaultExt,
                          const std::string& suggested) override
    {
        // Open and save dialogs record into the same list, so its last entry belongs to whichever
        // of the two came last.
        filters.push_back(filter + " " + defaultExt);
        suggestions.push_back(suggested);
        if (saves.empty()) return {};
        const std::string file = saves.front();
        saves.pop_front();
        return file;
    }
    // The question goes into shown like any other box, so LastBox() finds it, but its answer comes
    // from choices. A yes or no queued in answers is not used up here.
    SaveChoice unsaved_changes(const std::string& caption, const std::string& text) override
    {
        shown.push_back({BoxKind::Question, caption, text});
        if (choices.empty()) {
            ADD_FAILURE() << "unexpected question: " << text;
            return SaveChoice::Cancel;
        }
        const SaveChoice choice = choices.front();
        choices.pop_front();
        return choice;
    }

    std::vector<Shown> shown;
    std::deque<bool> answers;
    std::deque<std::string> files;
    std::vector<std::string> filters;
    std::deque<std::optional<std::string>> factors;
    std::vector<std::string> presets;
    std::vector<std::vector<std::string>> started;
    // When false, a launch is still recorded in started but reported as failed.
    bool can_start = true;
    std::deque<std::string> saves;
    std::vector<std::string> suggestions;
    std::deque<SaveChoice> choices;
};

// One application serves all the tests of the process, built at the first call. The platform
// variable has to be set before the constructor runs. The argument count and array are static
// because QApplication keeps referring to them for as long as it lives.
QApplication* App()
{
    static int argc = 1;
    static char name[] = "station_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return app;
}

// The common ground of the tests. Much of the program's state is global, so the fixture resets it
// before building a frame and undoes clock, card, directory and environment afterwards.
class Station : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        // Taken before the directory changes, since Asset() builds its paths from it. The test
        // program therefore has to start in the directory that holds assets.
        source_ = fs::current_path();
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/station-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
        // The user's own configuration stays out of the tests.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) SetEnv(name, (dir_ / name).c_str());
        ResetState();
        // The clock and the reset state are in place before the frame is built, so nothing the
        // frame does runs on the previous test's values.
        set_motion_clock(&clock_);
        frame_ = std::make_unique<MainFrame>(dialogs_);
        frame_->resize(1200, 800);
        frame_->show();
    }

    void TearDown() override
    {
        // A test may have left a callback that captures its local variables, which are gone by
        // now. It is removed before anything else is taken down.
        OnPhaseDone(nullptr);
        // The frame goes while the clock and the card are still attached, so that its destruction
        // does not find them missing.
        frame_.reset();
        set_motion_clock(nullptr);
        AttachCard(nullptr);
        // The process leaves the temporary directory before that directory is deleted.
        fs::current_path(source_);
        fs::remove_all(dir_);
        for (const auto& [name, value] : environment_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }

    // Sets a variable (nullptr: unsets it) until the test ends.
    void SetEnv(const char* name, const char* value)
    {
        // Only the first call for a name records the old value. After SetEnv("VISUAL", "a") and
        // SetEnv("VISUAL", "b") the test still ends with the value from before both. The text is
        // copied at once, because a later setenv may invalidate the pointer that getenv returned.
        if (!environment_.count(name)) {
            const char* old = std::getenv(name);
            environment_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

    // These globals outlive a test, so without this a robot or move loaded by one test would still
    // be defined in the next. Some expectations start from the values set here, such as the time
    // scaling preset "1.00".
    static void ResetState()
    {
        Robot.Defined = 0;
        Robot.ScnDefined = 0;
        Robot.PositionVerified = 0;
        Robot.Rendering = Wireframe;
        Move.Defined = 0;
        Move.FullTime = 0;
        Time = 0;
        Mode = VirtualRobot;
        MoveMode = ManualCommand;
        AxesVisible = 1;
        TraceVisible = 0;
        // The speed steps in ManualSpeedSteps start from 500, and a motor key's step of 50 is a
        // tenth of it.
        KeySpeed = 500;
        TimeScaling = 1;
        FourViews = 1;
        ZoomInMove = 0;
        ChildrenExist = 0;
        SimOnlyMode = 0;
    }

    std::string Asset(const char* name) const { return (source_ / "assets" / name).string(); }

    // Starts on the simulated card with the card configuration in the
    // working directory (in upper case, as the sample names it), or without
    // one on the real card (the simulated one would take the shipped sample).
    void StartUp(bool withConfig)
    {
        if (!withConfig) {
            Client()->StartUp(CardKind::Hardware);
            return;
        }
        // copy_file throws when the target already exists, so StartUp(true) can be called once per
        // test.
        fs::copy_file(Asset("IOCARD.CFG"), dir_ / "IOCARD.CFG");
        Client()->StartUp(CardKind::Simulated);
    }

    // The file is queued first because the command asks for it before returning. It is appended,
    // so a name left over in the queue would be taken instead. The assertion ends this helper
    // only; the calling test goes on.
    void LoadRobot()
    {
        dialogs_.files.push_back(Asset("robots/quorvel.rbt"));
        Client()->Command(Cm::LoadRobot);
        ASSERT_TRUE(Robot.Defined);
    }

    // Needs a loaded robot. Without one the command is refused before the file dialog opens, and
    // the queued name would stay behind for the next dialog.
    void LoadMove()
    {
        dialogs_.files.push_back(Asset("moves/demo.mov"));
        Client()->Command(Cm::LoadMove);
        ASSERT_TRUE(Move.Defined);
    }

    MyMDIClient* Client() const { return frame_->Client(); }

    // The MDI area activates the frame around a child, not the child itself. Commands such as the
    // eye point ones act on the view that is active.
    void Activate(ChildKind kind)
    {
        for (ChildWindow* child : Client()->Children())
            if (child->Kind() == kind) Client()->setActiveSubWindow(child->Frame());
    }

    // Runs what during the next long operation, when it serves the window
    // system for the serving-th time.
    static void During(std::function<void()> what, int serving = 1)
    {
        // A timer with no delay fires the next time events are processed. Each firing sets a new
        // one with the count lowered by one, so with serving 5 the first four firings only re-arm
        // and the fifth runs the function. Functions that capture a test's locals by reference
        // must get their turn before that test returns.
        QTimer::singleShot(0, [what = std::move(what), serving] {
            if (serving > 1)
                During(what, serving - 1);
            else
                what();
        });
    }

    // The arm behind the simulated card where the program knows it to be:
    // at the initial position, or where the card has it.
    static void Known(bool atInitialPosition)
    {
        // Needs a loaded robot and the simulated card. The card exists only after a start-up that
        // found a usable configuration.
        SimulatedCard* card = SimulatedCardInUse();
        ASSERT_NE(card, nullptr);
        // Motors are numbered from 1. Either way the program's count ends up equal to the card's;
        // the flag only decides whether the card is first moved to the steps of the initial joint
        // values or left where it stands.
        for (int i = 1; i <= nMotors; ++i) {
            if (atInitialPosition) card->set_steps(i, Robot.JointToSteps(std::uint8_t(i), Robot.q0[i]));
            Robot.qSteps[i] = card->steps(i);
        }
        Robot.PositionVerified = 1;
    }

    static bool Same(const QImage& a, const QImage& b) { return a == b; }

    // Gives a placeholder when no box was shown, so a comparison fails with a readable text
    // instead of reading the end of an empty vector. The reference holds until the next box is
    // recorded or the list is cleared.
    const Shown& LastBox() const
    {
        static const Shown none{BoxKind::Plain, "", "(no box)"};
        return dialogs_.shown.empty() ? none : dialogs_.shown.back();
    }

    fs::path source_, dir_;
    // The values from before the test; nullopt marks a variable that was not set and has to be
    // unset again.
    std::map<std::string, std::optional<std::string>> environment_;
    VirtualMotionClock clock_{1'000'000};
    ScriptedDialogs dialogs_;
    // Held by pointer so that TearDown can destroy the frame at its chosen point, ahead of the
    // other members.
    std::unique_ptr<MainFrame> frame_;
};

TEST_F(Station, FrameTitleMenusToolBarAndHints)
{
    EXPECT_EQ(frame_->windowTitle(), "Velmora");
    QStringList menus;
    for (QAction* action : frame_->Menus()->actions()) menus << action->text();
    EXPECT_EQ(menus, (QStringList{"File", "Move", "View", "Options", "Windows"}));
    EXPECT_EQ(frame_->HelpMenu()->actions().value(0)->text(), "&Help");
    EXPECT_GT(frame_->HelpMenu()->x(), frame_->width() / 2) << "Help stands at the right";

    EXPECT_EQ(frame_->Action(Cm::Exit)->text(), "E&xit\tAlt+x");
    EXPECT_EQ(frame_->Action(Cm::Execute)->statusTip(), "Execute the loaded move in either vitrual or real mode.");
    EXPECT_EQ(frame_->Action(Cm::EditMove)->statusTip(), "Open the text editor to edit the move.");
    EXPECT_EQ(frame_->Action(Cm::FromCloser)->shortcut(), QKeySequence(Qt::Key_PageDown));
    EXPECT_EQ(frame_->Action(Cm::SpeedIncrease)->shortcut(), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));

    QToolBar* bar = frame_->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    // The tool bar as a list of command numbers, with 0 for a separator.
    std::vector<int> order;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator()) {
            order.push_back(0);
            continue;
        }
        EXPECT_FALSE(action->icon().isNull());
        // A button whose command is not in this list adds nothing to order, so the comparison
        // below does not see it. The Stop button is one of these.
        for (int id : {Cm::LoadRobot, Cm::LoadScenery, Cm::NewMove, Cm::LoadMove, Cm::EditMove, Cm::WorkingMode,
                       Cm::CommandMode, Cm::InitialPosition, Cm::Execute, Cm::MultipleViews, Cm::ZoomRobotView,
                       Cm::ZoomMoveView, Cm::Rendering})
            if (frame_->Action(id) == action) order.push_back(id);
    }
    EXPECT_EQ(order, (std::vector<int>{Cm::LoadRobot, Cm::LoadScenery, 0, Cm::NewMove, Cm::LoadMove, Cm::EditMove, 0,
                                       Cm::WorkingMode, Cm::CommandMode, 0, Cm::InitialPosition, Cm::Execute, 0,
                                       Cm::MultipleViews, Cm::ZoomRobotView, Cm::ZoomMoveView, 0, Cm::Rendering}));

    // A selected menu item's hint shows in the status bar.
    frame_->Action(Cm::LoadRobot)->showStatusText(frame_.get());
    EXPECT_EQ(frame_->statusBar()->currentMessage(), "Load a robotic arm from a file.");
}

TEST_F(Station, WithoutConfigurationTheProgramStaysInSimulationMode)
{
    // Time is read from the virtual clock, so the test measures the waits without sitting through
    // them.
    const std::int64_t before = clock_.now_ns();
    StartUp(false);
    EXPECT_EQ(LastBox().text,
              "Error : Cannot open configuration file 'IOCARD.CFG'\nThe program will stay locked in simulation mode.");
    EXPECT_EQ(LastBox().caption, "Velmora");
    EXPECT_EQ(SimOnlyMode, 1);
    // The start picture's six seconds pass on the virtual clock.
    EXPECT_GE(clock_.now_ns() - before, 6'000'000'000);

    LoadRobot();
    // A loaded robot does not start the refresh while the program is locked in simulation; with
    // the card at work it does.
    EXPECT_FALSE(Client()->RefreshRunning());
    Client()->Command(Cm::WorkingMode);
    EXPECT_EQ(LastBox().text, "Sorry, the program is locked in simulation mode.");
    EXPECT_EQ(Mode, 0);
    // Nothing to ask about the robot's position on the way out.
    dialogs_.answers = {true};
    EXPECT_TRUE(Client()->CanClose());
    EXPECT_EQ(LastBox().caption, "Request to exit");
}

TEST_F(Station, AFaultyConfigurationNamesItsLine)
{
    std::ofstream("iocard.cfg") << "I/O card configuration\n\nCard : \"x\"\nBaseAddress : nonsense\n";
    Client()->StartUp(CardKind::Simulated);
    EXPECT_EQ(LastBox().text, "While loading configuration file 'IOCARD.CFG',\nan error occured in line number 4.\n"
                              "The program will stay locked in simulation mode.");
    EXPECT_EQ(SimOnlyMode, 1);
}

TEST_F(Station, TheCardConfigurationIsFoundOrNamed)
{
    // Nowhere to be found: the simulated card works with the shipped sample.
    Client()->StartUp(CardKind::Simulated);
    EXPECT_TRUE(dialogs_.shown.empty()) << LastBox().text;
    EXPECT_EQ(SimOnlyMode, 0);

    // The user's own, named by its path when it is faulty.
    const fs::path own = dir_ / "XDG_CONFIG_HOME" / "tavinor" / "IOCARD.CFG";
    // SetUp pointed XDG_CONFIG_HOME at a directory of that same name below dir_, and nothing has
    // created it so far.
    fs::create_directories(own.parent_path());
    std::ofstream(own) << "I/O card configuration\n\nCard : \"x\"\nBaseAddress : -5\n";
    Client()->StartUp(CardKind::Simulated);
    EXPECT_EQ(LastBox().text, "While loading configuration file '" + own.string() +
                                  "',\nan error occured in line number 4.\n"
                                  "The program will stay locked in simulation mode.");
    EXPECT_EQ(SimOnlyMode, 1);

    // A file named on the command line is the only one read.
    Client()->StartUp(CardKind::Simulated, "other.cfg");
    // The user's own file from the step before still exists, but it does not stand in for the
    // missing one that was named.
    EXPECT_EQ(LastBox().text,
              "Error : Cannot open configuration file 'other.cfg'\nThe program will stay locked in simulation mode.");
    fs::copy_file(Asset("IOCARD.CFG"), dir_ / "other.cfg");
    // Cleared so that the check for no boxes speaks of the next start alone.
    dialogs_.shown.clear();
    Client()->StartUp(CardKind::Simulated, "other.cfg");
    EXPECT_TRUE(dialogs_.shown.empty()) << LastBox().text;
    // The previous start had locked the program in simulation; a start that reads a good file
    // lifts the lock again.
    EXPECT_EQ(SimOnlyMode, 0);
}

TEST_F(Station, CommandsRefusedWithoutWhatTheyNeed)
{
    StartUp(true);
    ASSERT_TRUE(dialogs_.shown.empty()) << LastBox().text;
    // Each command is issued with nothing loaded and has to answer with exactly one box of the
    // given kind, caption and text.
    const struct {
        int command;
        BoxKind kind;
        const char* caption;
        const char* text;
    } cases[] = {
        {Cm::Execute, BoxKind::Plain, "Velmora", "You have to load a robot before executing a move !"},
        {Cm::InitialPosition, BoxKind::Plain, "Velmora", "You have to load a robot before executing a move !"},
        {Cm::LoadScenery, BoxKind::Stop, "W a r n i n g",
         "There is no robot loaded.\nYou have to load a robot first and then a scenery."},
        {Cm::LoadMove, BoxKind::Stop, "W a r n i n g",
         "There is no robot loaded.\nI have to know which robot the move is made for.\nLoad a robot and try again."},
    };
    for (const auto& c : cases) {
        dialogs_.shown.clear();
        Client()->Command(c.command);
        ASSERT_EQ(dialogs_.shown.size(), 1u) << c.text;
        EXPECT_EQ(LastBox().kind, c.kind);
        EXPECT_EQ(LastBox().caption, c.caption);
        EXPECT_EQ(LastBox().text, c.text);
    }
    // The two load commands were refused before they asked for a file.
    EXPECT_TRUE(dialogs_.filters.empty());

    LoadRobot();
    EXPECT_TRUE(Client()->RefreshRunning());
    Client()->Command(Cm::Execute);
    EXPECT_EQ(LastBox().text, "You have to load a move before executing it !");
    LoadMove();
    dialogs_.shown.clear();
    // Manual command mode: the message and nothing else.
    Client()->Command(Cm::Execute);
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(LastBox().text, "Command mode is currently set to manual.\nTurn it to playback and try again.");
    // The move did not begin, so its time has not advanced.
    EXPECT_EQ(Time, 0);
    // Unloading a scenery that is not there asks nothing.
    Client()->Command(Cm::UnloadScenery);
    // The single box is still the one from Execute above.
    EXPECT_EQ(dialogs_.shown.size(), 1u);
}

TEST_F(Station, LoadErrorsAndTheQuirksOfLoadingARobot)
{
    StartUp(true);
    dialogs_.files = {"missing.rbt"};
    Client()->Command(Cm::LoadRobot);
    EXPECT_EQ(LastBox().text, "Error : Cannot open robot description file 'missing.rbt'.");
    EXPECT_EQ(Robot.Defined, 0);
    EXPECT_EQ(dialogs_.filters.back(), "Robot files (*.rbt) rbt");
    // The child windows appear with the first robot that loads, so a failed load leaves none.
    EXPECT_TRUE(Client()->Children().empty());

    std::ofstream("bad.rbt") << "not a robot\n";
    dialogs_.files = {"bad.rbt"};
    Client()->Command(Cm::LoadRobot);
    // rfind with position 0 can match only at the start, which makes this a test of the prefix.
    // The line number itself is left open.
    EXPECT_EQ(LastBox().text.rfind("While loading robot description file 'bad.rbt',\nan error was found in line number ", 0),
              0u)
        << LastBox().text;
    // A file beyond a capacity: the message's second line names it.
    std::ofstream("big.rbt") << "Robot\n\nName : \"x\"\nJoints : 9\n";
    dialogs_.files = {"big.rbt"};
    Client()->Command(Cm::LoadRobot);
    EXPECT_EQ(LastBox().text, "While loading robot description file 'big.rbt',\nan error was found in line number 4\n"
                              "A robot has at most 8 joints.");

    LoadRobot();
    dialogs_.files = {Asset("sceneries/workcell.scn")};
    Client()->Command(Cm::LoadScenery);
    EXPECT_EQ(Robot.ScnDefined, 1);
    LoadMove();
    dialogs_.files = {"missing.mov"};
    Client()->Command(Cm::LoadMove);
    EXPECT_EQ(LastBox().text, "Error: Cannot open movement file 'missing.mov'.");
    // A failed load does not bring back the move that was loaded before it, so the next steps have
    // to load one again.
    EXPECT_EQ(Move.Defined, 0);
    LoadMove();

    // Declining the new robot keeps everything; cancelling the dialog still
    // forgets the move and the scenery.
    dialogs_.answers = {false};
    Client()->Command(Cm::LoadRobot);
    EXPECT_EQ(LastBox().text, "A robot has already been loaded.\nDo you want to load a new one ?");
    EXPECT_EQ(LastBox().caption, "W a r n i n g");
    EXPECT_EQ(Move.Defined, 1);
    // Yes to the question, but no file is queued, so the file dialog counts as cancelled. By then
    // the move and the scenery have been dropped, while the robot stays.
    dialogs_.answers = {true};
    Client()->Command(Cm::LoadRobot);
    EXPECT_EQ(Move.Defined, 0);
    EXPECT_EQ(Move.FullTime, 0);
    EXPECT_EQ(Robot.ScnDefined, 0);
    EXPECT_EQ(Robot.Defined, 1);
    EXPECT_EQ(Client()->Children().size(), 6u);
}

TEST_F(Station, ChildrenInCreationOrderWithTheirCameras)
{
    StartUp(true);
    LoadRobot();
    const auto& children = Client()->Children();
    ASSERT_EQ(children.size(), 6u);
    QStringList titles;
    for (ChildWindow* child : children) titles << child->Frame()->windowTitle();
    EXPECT_EQ(titles, (QStringList{"Front View", "Side View 1", "Side View 2", "Up View", "Move", "Information"}));
    const ViewWindow* side1 = Client()->View(ChildKind::Side1View);
    EXPECT_EQ(side1->FromPoint.x, -900);
    EXPECT_EQ(side1->FromPoint.z, 900);
    EXPECT_EQ(side1->AtPoint.z, 400);
    EXPECT_EQ(Client()->View(ChildKind::UpView)->FromPoint.z, 2000);

    // A second robot reuses them.
    dialogs_.answers = {true};
    dialogs_.files = {Asset("robots/quorvel.rbt")};
    Client()->Command(Cm::LoadRobot);
    EXPECT_EQ(Client()->Children(), children);
}

TEST_F(Station, EyePointCommandsOnlyInTheSideViews)
{
    StartUp(true);
    LoadRobot();
    const struct {
        ChildKind active;
        bool moves;
    } cases[] = {{ChildKind::FrontView, false}, {ChildKind::UpView, false}, {ChildKind::Information, false},
                 {ChildKind::Move, false},      {ChildKind::Side1View, true}, {ChildKind::Side2View, true}};
    for (const auto& c : cases) {
        Activate(c.active);
        for (ChildKind kind : {ChildKind::FrontView, ChildKind::UpView, ChildKind::Side1View, ChildKind::Side2View}) {
            ViewWindow* view = Client()->View(kind);
            // Copied by value for each view examined. The two commands go out once per view in
            // this loop, so an active side view keeps shifting, and only a copy taken just before
            // them gives the right comparison.
            const VECTOR from = view->FromPoint, at = view->AtPoint;
            Client()->Command(Cm::FromLeft);
            Client()->Command(Cm::AtZPlus);
            const bool moved = view->FromPoint.x != from.x || view->AtPoint.z != at.z;
            // A view may move only when it is itself the active one and is a side view. With the
            // Front View active, none of the four moves.
            EXPECT_EQ(moved, c.moves && kind == c.active) << int(c.active) << " " << int(kind);
            if (moved) {
                EXPECT_EQ(view->AtPoint.z, at.z + 30);
                EXPECT_EQ(view->ViewParamsChanged, 1);
            }
        }
    }
    // Closer brings the eye closer.
    Activate(ChildKind::Side2View);
    ViewWindow* view = Client()->View(ChildKind::Side2View);
    // The distance in the horizontal plane; the height is left out on both sides of the
    // comparison.
    const double before = std::hypot(view->FromPoint.x - view->AtPoint.x, view->FromPoint.y - view->AtPoint.y);
    Client()->Command(Cm::FromCloser);
    // One step divides the distance by 1.1, so an eye 1100 away would come to 1000.
    EXPECT_NEAR(std::hypot(view->FromPoint.x - view->AtPoint.x, view->FromPoint.y - view->AtPoint.y), before / 1.1,
                1e-6);
}

TEST_F(Station, ManualSpeedSteps)
{
    StartUp(true);
    Client()->Command(Cm::SpeedIncrease);
    EXPECT_EQ(KeySpeed, 500) << "no children yet";
    LoadRobot();
    std::vector<int> up, down;
    for (int i = 0; i < 5; ++i) {
        Client()->Command(Cm::SpeedIncrease);
        up.push_back(KeySpeed);
    }
    // The speeds are 2000 divided by a whole number, with the fraction dropped: 500 is 2000/4,
    // then come 2000/3 = 666, 2000/2 = 1000 and 2000/1 = 2000. There the speed stays, however
    // often the command is repeated.
    EXPECT_EQ(up, (std::vector<int>{666, 1000, 2000, 2000, 2000}));
    for (int i = 0; i < 10; ++i) {
        Client()->Command(Cm::SpeedDecrease);
        down.push_back(KeySpeed);
    }
    // The same steps downwards, from 2000/2 to 2000/10 = 200, which is the lowest. The divisor 7
    // gives 285 and 9 gives 222.
    EXPECT_EQ(down, (std::vector<int>{1000, 666, 500, 400, 333, 285, 250, 222, 200, 200}));
    // The keypad's plus key in a child window.
    QTest::keyClick(Client()->View(ChildKind::FrontView), Qt::Key_Plus, Qt::KeypadModifier);
    // One step up from the 200 reached above. The keys work in a view and in the information
    // window alike.
    EXPECT_EQ(KeySpeed, 222);
    QTest::keyClick(Client()->Info(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(KeySpeed, 200);
    Client()->Command(Cm::CommandMode);
    Client()->Command(Cm::SpeedIncrease);
    EXPECT_EQ(KeySpeed, 200) << "playback mode ignores the speed keys";
}

TEST_F(Station, TimeScalingTakesOnlyPositiveFactors)
{
    StartUp(true);
    LoadRobot();
    // The second value is the factor in force after the answer. A refused answer keeps the one
    // before it, so the rows depend on their order.
    const struct {
        std::optional<std::string> answer;
        float result;
    } cases[] = {{"2.5", 2.5f}, {"0", 2.5f}, {"-3", 2.5f}, {"abc", 2.5f}, {std::nullopt, 2.5f},
                 {"0.5x", 0.5f}, {"nan", 0.5f}, {"1e99", 0.5f}};
    // "0.5x" is accepted as 0.5, since the text after the number is ignored. Zero, a negative
    // number, plain text, "nan", a value too large for a float and a cancelled dialog all change
    // nothing.
    for (const auto& c : cases) {
        dialogs_.factors = {c.answer};
        Client()->Command(Cm::TimeScaling);
        EXPECT_FLOAT_EQ(TimeScaling, c.result) << c.answer.value_or("(cancel)");
    }
    // The dialog opens with the current factor at two decimals: 1.00 at first, and 0.50 at the end
    // because "0.5x" was the last answer accepted.
    EXPECT_EQ(dialogs_.presets.front(), "1.00");
    EXPECT_EQ(dialogs_.presets.back(), "0.50");
}

TEST_F(Station, ArrangementsPlaceTheWindows)
{
    StartUp(true);
    LoadRobot();
    const int W = Client()->viewport()->width(), H = Client()->viewport()->height();
    auto geometry = [&](ChildKind kind) {
        for (ChildWindow* child : Client()->Children())
            if (child->Kind() == kind) {
                // The child is laid out anew before it is measured, so the rectangle is the one
                // the current arrangement gives it.
                Client()->LayOut(*child);
                return child->Frame()->geometry();
            }
        return QRect();
    };
    // One third and two thirds are rounded separately. A width of 1000 gives 333 and 667, which
    // together fill it; doubling the rounded third would give 666 and leave a gap.
    const int third = int(std::lround(W / 3.0)), twoThirds = int(std::lround(2 * W / 3.0));
    EXPECT_EQ(geometry(ChildKind::UpView), QRect(third, 0, third, H / 2));

    // The view that is active when the move window is enlarged keeps a place beside it; the Front
    // View, which is not active, is minimised.
    Activate(ChildKind::Side2View);
    Client()->Command(Cm::ZoomMoveView);
    EXPECT_EQ(ZoomInMove, 1);
    EXPECT_EQ(geometry(ChildKind::Move), QRect(0, 0, twoThirds, H));
    EXPECT_EQ(geometry(ChildKind::Side2View), QRect(twoThirds, H / 2, third, H / 2));
    EXPECT_TRUE(Client()->View(ChildKind::FrontView)->Frame()->isMinimized());
    EXPECT_FALSE(Client()->View(ChildKind::Side2View)->Frame()->isMinimized());
    EXPECT_EQ(geometry(ChildKind::Information), QRect(twoThirds, 0, third, H / 2));

    // ZoomRobotView enlarges the active view, so the one expected to fill two thirds is activated
    // first.
    Activate(ChildKind::Side2View);
    Client()->Command(Cm::ZoomRobotView);
    EXPECT_EQ(ZoomInMove, 0);
    EXPECT_EQ(FourViews, 0);
    EXPECT_EQ(geometry(ChildKind::Side2View), QRect(0, 0, twoThirds, H));
    EXPECT_EQ(geometry(ChildKind::Move), QRect(twoThirds, H / 2, third, H / 2));

    Client()->Command(Cm::MultipleViews);
    EXPECT_EQ(FourViews, 1);
    for (ChildWindow* child : Client()->Children()) EXPECT_FALSE(child->Frame()->isMinimized());
    EXPECT_EQ(geometry(ChildKind::Side2View), QRect(third, H / 2, third, H / 2));
}

TEST_F(Station, AChildMaximisedFromItsTitleBarGivesWayToTheArrangements)
{
    StartUp(true);
    LoadRobot();
    const int W = Client()->viewport()->width(), H = Client()->viewport()->height();
    const int third = int(std::lround(W / 3.0));
    ViewWindow* front = Client()->View(ChildKind::FrontView);
    // The list ends with MultipleViews, so the geometry checked after the loop is that of the
    // four-view arrangement.
    for (int command : {Cm::MultipleViews, Cm::ZoomRobotView, Cm::ZoomMoveView, Cm::MultipleViews}) {
        SCOPED_TRACE(command);
        // The command of the previous round has undone the maximising, so it is done again for
        // each one.
        front->Frame()->showMaximized();
        QApplication::processEvents();
        // The child keeps its title bar; the menu bar keeps Help.
        EXPECT_TRUE(frame_->HelpMenu()->isVisible());
        // Qt normally puts the buttons of a maximised child in this corner of the menu bar. It has
        // to stay empty.
        EXPECT_EQ(frame_->Menus()->cornerWidget(Qt::TopRightCorner), nullptr);
        Client()->Command(command);
        QApplication::processEvents();
        for (ChildWindow* child : Client()->Children()) EXPECT_FALSE(child->Frame()->isMaximized());
    }
    Client()->LayOut(*front);
    EXPECT_EQ(front->Frame()->geometry(), QRect(0, 0, third, H / 2));
}

TEST_F(Station, ChildWindowsRefuseToClose)
{
    StartUp(true);
    LoadRobot();
    const struct {
        ChildKind kind;
        const char* text;
        const char* caption;
    } cases[] = {
        {ChildKind::Information, "The information window cannot be closed.", "Attempted to close the information window"},
        {ChildKind::Move, "The move window cannot be closed.", "Attempted to close the Move window"},
        {ChildKind::Side1View, "View windows cannot be closed.", "Attempted to close a View window"},
    };
    for (const auto& c : cases)
        for (ChildWindow* child : Client()->Children())
            if (child->Kind() == c.kind) {
                // close() returns false when the window turns the request down. The box has been
                // shown by the time it returns.
                EXPECT_FALSE(child->Frame()->close());
                EXPECT_TRUE(child->Frame()->isVisible());
                EXPECT_EQ(LastBox().text, c.text);
                EXPECT_EQ(LastBox().caption, c.caption);
                EXPECT_EQ(LastBox().kind, BoxKind::Information);
            }
    EXPECT_EQ(Client()->subWindowList().size(), 6);
}

TEST_F(Station, RealModeWithAnUnknownPositionRefusesToCopyIt)
{
    StartUp(true);
    LoadRobot();
    Client()->Command(Cm::WorkingMode);
    EXPECT_EQ(Mode, 1);
    // Real mode can be entered while the position is unknown; copying that position is what gets
    // refused. The fixture has cleared the verified flag and no homing has run.
    Client()->Command(Cm::CopyPosition);
    EXPECT_EQ(LastBox().text, "Unable to copy the real position to the virtual\nThe real robot's position is unknown");
    Client()->Command(Cm::WorkingMode);
    EXPECT_EQ(Mode, 0);
}

TEST_F(Station, TheSurpriseWordShowsThePictureForThreeSeconds)
{
    StartUp(true);
    LoadRobot();
    Client()->Command(Cm::CommandMode);  // keys do not move motors in playback
    const std::int64_t before = clock_.now_ns();
    // The leading x does not spoil the word, which is recognised by the keys typed last. With the
    // final letter still to come, less than a second has passed, so the picture has not been shown
    // yet.
    QTest::keyClicks(Client()->Info(), "xQELVOR");
    EXPECT_LT(clock_.now_ns() - before, 1'000'000'000);
    QTest::keyClicks(Client()->Info(), "N");
    EXPECT_GE(clock_.now_ns() - before, 3'000'000'000);
    for (ChildWindow* child : Client()->Children()) EXPECT_FALSE(child->Frame()->isMinimized());
}

TEST_F(Station, EditorStartsForNewAndEditMove)
{
    // With an external editor the file is created before the launch, because the editor is given
    // its name to open. The station's own editor writes nothing until a save.
    SetEnv("VISUAL", "my-editor");
    Client()->Command(Cm::NewMove);
    EXPECT_TRUE(fs::exists("untitled.mov"));
    ASSERT_EQ(dialogs_.started.size(), 1u);
    EXPECT_EQ(dialogs_.started[0], (std::vector<std::string>{"my-editor", "untitled.mov"}));
    // An existing untitled move keeps its text.
    std::ofstream("untitled.mov") << "kept\n";
    // A launch that fails is reported with the whole command line.
    dialogs_.can_start = false;
    Client()->Command(Cm::NewMove);
    EXPECT_EQ(LastBox().text, "Unable to run my-editor untitled.mov");
    std::ifstream in("untitled.mov");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "kept");

    dialogs_.can_start = true;
    StartUp(true);
    LoadRobot();
    LoadMove();
    Client()->Command(Cm::EditMove);
    // Edit hands over the loaded move by its full path, while a new move is named relative to the
    // working directory.
    EXPECT_EQ(dialogs_.started.back(), (std::vector<std::string>{"my-editor", Asset("moves/demo.mov")}));
}

// The station's own editor: neither VISUAL nor EDITOR names one.
class OwnEditor : public Station {
protected:
    // The base class comes first because it sets up the environment. SetEnv records both
    // variables, so TearDown puts back whatever the developer's shell had.
    void SetUp() override
    {
        Station::SetUp();
        SetEnv("VISUAL", nullptr);
        SetEnv("EDITOR", nullptr);
    }

    // Gives null for no editor as well as for more than one, so checking the result for null also
    // proves that there is a single editor.
    MoveEditor* OnlyEditor() const
    {
        const std::vector<MoveEditor*> editors = Client()->Editors();
        return editors.size() == 1 ? editors[0] : nullptr;
    }

    // Replaces the editor's text as typing would.
    static void Type(MoveEditor& editor, const std::string& text)
    {
        // Selecting everything and inserting over it goes through the document as an edit, so the
        // text counts as changed. setPlainText would load it as fresh, unmodified text.
        editor.Text()->selectAll();
        editor.Text()->insertPlainText(QString::fromStdString(text));
    }

    // Opened as binary so that line ends and bytes above 127 can be compared exactly. A file that
    // cannot be opened reads as empty.
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

const char BadMove[] = "Start:\nMOVE JOINT 1,30,1000,0\nMOVE ARM 1\nEND\n";
const char GoodMove[] = "Start:\nMOVE JOINT 1,30,1000,0\nEND\n";

TEST_F(OwnEditor, ANewMoveIsSavedLoadedAndItsFaultyLineShown)
{
    StartUp(true);
    LoadRobot();
    Client()->Command(Cm::NewMove);
    MoveEditor* editor = OnlyEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(dialogs_.started.empty());
    EXPECT_FALSE(fs::exists("untitled.mov")) << "nothing is written before Save";
    const QFontMetrics pitch(editor->Text()->font());
    // The narrowest and the widest letters take the same room only in a fixed-pitch font.
    EXPECT_EQ(pitch.horizontalAdvance('i'), pitch.horizontalAdvance('W')) << "a fixed-pitch font";

    Type(*editor, BadMove);
    const std::string path = (dir_ / "new.mov").string();
    // The first save asks for a name, writes the file and then offers to load it, so one name and
    // one yes are queued.
    dialogs_.saves = {path};
    dialogs_.answers = {true};
    ASSERT_TRUE(editor->Save());
    EXPECT_EQ(dialogs_.suggestions.back(), "untitled.mov");
    EXPECT_EQ(dialogs_.filters.back(), "Movement files (*.mov) mov");
    EXPECT_EQ(Read(path), BadMove);
    // Two boxes came out of this save: the offer to load, and after the yes the error from
    // loading. The offer is therefore the last but one.
    EXPECT_EQ(dialogs_.shown[dialogs_.shown.size() - 2].text,
              "The move file '" + path + "' was saved.\nDo you want to load it ?");
    EXPECT_EQ(LastBox().text, "While loading movement file '" + path + "',\nan error was found in line number 3");
    EXPECT_EQ(Move.Defined, 0);
    // The cursor stands on the reported line, which is selected.
    EXPECT_EQ(editor->Text()->textCursor().blockNumber(), 2);
    EXPECT_EQ(editor->Text()->textCursor().selectedText(), "MOVE ARM 1");

    Type(*editor, GoodMove);
    // No file name is queued this time. The editor kept the one from the first save; had it asked
    // again, the empty answer would have ended the save.
    dialogs_.answers = {true};
    ASSERT_TRUE(editor->Save());
    EXPECT_EQ(Move.Defined, 1);
    EXPECT_EQ(Move.FileName, path);
    // Saving the loaded move again offers to load it again; No keeps it as it is.
    Type(*editor, std::string(GoodMove) + "% more\n");
    dialogs_.answers = {false};
    ASSERT_TRUE(editor->Save());
    EXPECT_EQ(LastBox().text, "The move file '" + path + "' was saved.\nDo you want to load it again ?");
    // The file is written before the question is asked, so declining to load does not undo the
    // save.
    EXPECT_EQ(Read(path), std::string(GoodMove) + "% more\n");

    // Edit brings the open editor forward instead of opening a second one.
    Client()->Command(Cm::EditMove);
    EXPECT_EQ(Client()->Editors().size(), 1u);
}

TEST_F(OwnEditor, ChangesAreNotLostWithoutAsking)
{
    StartUp(true);
    Client()->Command(Cm::NewMove);
    MoveEditor* editor = OnlyEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->close()) << "an untouched editor closes at once";
    QApplication::processEvents();

    Client()->Command(Cm::NewMove);
    editor = OnlyEditor();
    ASSERT_NE(editor, nullptr);
    Type(*editor, GoodMove);
    const std::string question = "The move file 'untitled.mov' has been changed.\nDo you want to save the changes ?";
    // Cancel keeps the editor, and so does Save when the name is not given.
    dialogs_.choices = {SaveChoice::Cancel, SaveChoice::Save};
    // Both choices are used up in turn: Cancel here, Save at the next close. That second close
    // also fails, because no file name is queued and the save dialog counts as cancelled.
    EXPECT_FALSE(editor->close());
    EXPECT_EQ(LastBox().text, question);
    EXPECT_EQ(LastBox().caption, "Move editor");
    EXPECT_FALSE(editor->close());
    EXPECT_TRUE(editor->isVisible());

    // Quitting asks the editor too; Cancel keeps the program running.
    dialogs_.answers = {true};
    // Two separate questions are answered here: yes to quitting, from answers, and Cancel to the
    // editor's question, from choices. One refusal is enough to keep the frame open.
    dialogs_.choices = {SaveChoice::Cancel};
    EXPECT_FALSE(frame_->close());
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(OnlyEditor(), editor);

    // Save writes the file, then the program ends without asking again.
    const std::string path = (dir_ / "kept.mov").string();
    dialogs_.answers = {true};
    // Quitting needs three queues this time: yes to the exit question, Save for the changed text
    // and a name for the file, which has none yet.
    dialogs_.choices = {SaveChoice::Save};
    dialogs_.saves = {path};
    EXPECT_TRUE(frame_->close());
    EXPECT_EQ(Read(path), GoodMove);
}

TEST_F(OwnEditor, AFileKeepsItsLineEndsAndCodePage)
{
    // A DOS file: CR LF and a Latin-1 character.
    const std::string dos = "Start:\r\n% caf\xe9\r\nEND\r\n";
    std::ofstream("dos.mov", std::ios::binary) << dos;
    std::ofstream("utf8.mov", std::ios::binary) << "Start:\n% caf\xc3\xa9\nEND\n";
    // The typed text is given in UTF-8, the written text as the bytes expected in the file. In the
    // first row the typed letter c3 a0 is saved as the single byte e0, and its line feed as CR LF.
    const struct {
        const char* file;
        std::string typed, written;
    } cases[] = {
        {"dos.mov", "% \xc3\xa0\n", "% \xe0\r\nStart:\r\n% caf\xe9\r\nEND\r\n"},
        // A character the code page lacks makes it UTF-8.
        {"dos.mov", "% \xe2\x82\xac\n", "% \xe2\x82\xac\r\nStart:\r\n% caf\xc3\xa9\r\nEND\r\n"},
        {"utf8.mov", "% \xc3\xa0\n", "% \xc3\xa0\nStart:\n% caf\xc3\xa9\nEND\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each save overwrites the file, so it is restored for every case. Otherwise the second
        // case would start from the first one's result.
        std::ofstream("dos.mov", std::ios::binary) << dos;
        MoveEditor editor(dialogs_, nullptr, nullptr);
        ASSERT_TRUE(editor.Open(c.file));
        // The CR characters are taken out on opening and put back on saving, so the text in the
        // editor has plain line feeds whatever the file uses.
        EXPECT_EQ(editor.Text()->toPlainText().count('\r'), 0);
        EXPECT_TRUE(editor.Text()->toPlainText().contains(QString::fromUtf8("caf\xc3\xa9")));
        editor.Text()->moveCursor(QTextCursor::Start);
        editor.Text()->insertPlainText(QString::fromUtf8(c.typed));
        ASSERT_TRUE(editor.Save());
        // In the second case the euro sign does not fit the code page, so the whole file changes
        // to UTF-8: the old byte e9 becomes c3 a9. The CR LF line ends stay as they were.
        EXPECT_EQ(Read(c.file), c.written);
    }

    // What cannot be read is said, and no editor opens.
    fs::create_directory("folder.mov");
    MoveEditor editor(dialogs_, nullptr, nullptr);
    EXPECT_FALSE(editor.Open("folder.mov"));
    // Only the start of the message is compared; the reason after the line break is left open.
    EXPECT_EQ(LastBox().text.rfind("Unable to open the move file 'folder.mov':\n", 0), 0u) << LastBox().text;
}

TEST_F(OwnEditor, SavingWritesThroughALinkAndAFailureIsSaid)
{
    fs::create_directory("moves");
    std::ofstream("moves/real.mov", std::ios::binary) << GoodMove;
    fs::create_symlink("moves/real.mov", "linked.mov");
    MoveEditor editor(dialogs_, nullptr, nullptr);
    ASSERT_TRUE(editor.Open("linked.mov"));
    editor.Text()->moveCursor(QTextCursor::Start);
    editor.Text()->insertPlainText("% changed\n");
    ASSERT_TRUE(editor.Save());
    // Saving by putting a new file in place of the old name would turn the link into an ordinary
    // file and leave the real one unchanged. Both halves are checked here and in the next line.
    EXPECT_TRUE(fs::is_symlink("linked.mov"));
    EXPECT_EQ(Read("moves/real.mov"), std::string("% changed\n") + GoodMove);

    // Where the file cannot be written (its directory has gone), the reason is said.
    fs::rename("moves", "elsewhere");
    editor.Text()->insertPlainText("% again\n");
    // The link now points to a path that no longer exists. The message names the file as it was
    // opened, by the link and not by its target.
    EXPECT_FALSE(editor.Save());
    EXPECT_EQ(LastBox().text, "Unable to save the move file 'linked.mov':\nNo such file or directory.");
    // The failed save leaves the text of the earlier one untouched.
    EXPECT_EQ(Read("elsewhere/real.mov"), std::string("% changed\n") + GoodMove);
}

TEST_F(Station, AWholeSessionOnTheSimulatedCard)
{
    StartUp(true);
    ASSERT_EQ(SimOnlyMode, 0);
    LoadRobot();
    dialogs_.files = {Asset("sceneries/workcell.scn")};
    Client()->Command(Cm::LoadScenery);
    LoadMove();
    Client()->Command(Cm::Rendering);
    EXPECT_EQ(Robot.Rendering, 1);

    // Simulation: the move plays to its end on the virtual clock.
    Client()->Command(Cm::CommandMode);
    const std::int64_t before = clock_.now_ns();
    Client()->Command(Cm::Execute);
    // The move's full time is in seconds and the clock in nanoseconds, hence the factor. With a
    // time scaling of 1 the simulation takes at least that long.
    EXPECT_GE(clock_.now_ns() - before, std::int64_t(Move.FullTime * 1e9));
    EXPECT_EQ(Robot.Rendering, 1);

    // Real mode: homing, then the move on the card.
    VirtualMotionClock executionClock;
    // This clock is local to the test, so clock_ is handed back at the end, before it goes out of
    // scope.
    set_motion_clock(&executionClock);
    Client()->Command(Cm::WorkingMode);
    ASSERT_EQ(Mode, 1);
    // Homing finds the switches, then goes on to the initial position.
    Client()->Command(Cm::InitialPosition);
    EXPECT_EQ(Robot.PositionVerified, 1);
    for (int i = 1; i <= nMotors; ++i)
        EXPECT_EQ(Robot.qSteps[i], Robot.JointToSteps(std::uint8_t(i), Robot.q0[i])) << i;
    Client()->Command(Cm::Execute);
    // Phases count from 1, so the number of phases is also the index of the last one.
    const PHASESTRUCT& last = Move.Phase[Move.Phases];
    for (int i = 1; i <= nMotors; ++i) EXPECT_EQ(Robot.qSteps[i], last.Target[i]) << i;
    SimulatedCard* card = SimulatedCardInUse();
    ASSERT_NE(card, nullptr);

    // Manual mode: key 2 moves motor 2 up by a tenth of the speed, w down.
    Client()->Command(Cm::CommandMode);
    // The program's count and the card's are noted separately, since a key press has to move both
    // by the same amount.
    const std::int32_t motor2 = Robot.qSteps[2];
    const std::int32_t arm2 = card->steps(2);
    QTest::keyClick(Client()->View(ChildKind::FrontView), '2');
    // A tenth of the key speed of 500 is 50 steps.
    EXPECT_EQ(Robot.qSteps[2], motor2 + 50);
    EXPECT_EQ(card->steps(2) - arm2, 50);
    QTest::keyClick(Client()->View(ChildKind::FrontView), 'w');
    EXPECT_EQ(Robot.qSteps[2], motor2);

    Client()->Command(Cm::Rendering);
    Client()->Command(Cm::ZoomMoveView);
    EXPECT_EQ(ZoomInMove, 1);

    // Exit, returning the robot to its initial position on the way.
    QTest::keyClick(Client()->View(ChildKind::FrontView), '2');
    // The first yes confirms the exit, the second accepts the offer to return the robot to its
    // initial position.
    dialogs_.answers = {true, true};
    frame_->Action(Cm::Exit)->trigger();
    EXPECT_EQ(dialogs_.shown.back().text,
              "Before exiting, it is suggested\nto return the robot to it's initial position.\nDo you wish to do so ?");
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_FALSE(Client()->RefreshRunning());
    // Motor 2 was moved off just before, so matching steps show that the return was carried out
    // and not merely offered.
    for (int i = 1; i <= nMotors; ++i)
        EXPECT_EQ(Robot.qSteps[i], Robot.JointToSteps(std::uint8_t(i), Robot.q0[i])) << i;
    set_motion_clock(&clock_);
}

TEST_F(Station, StopEndsEachLongOperationAndSaysSo)
{
    StartUp(true);
    LoadRobot();
    LoadMove();
    Client()->Command(Cm::CommandMode);
    // Time moves only with the operations' waits.
    VirtualMotionClock still;
    set_motion_clock(&still);
    QAction* stop = frame_->Action(Cm::Stop);
    QWidget* button = frame_->findChild<QToolBar*>()->widgetForAction(stop);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(stop->isEnabled());
    // The three ways to stop: the Escape key in a child window, the menu item and the tool bar
    // button.
    enum How { Esc, Item, Button };
    struct Case {
        const char* what;
        int command;
        std::int16_t mode;
        int known;  // -1 unknown, 0 away from the initial position, 1 at it
        How how;
        int serving;  // the serving of the window system that stops it
        const char* text;
    };
    // The rows cover a stop in simulation, during homing on its own, during homing that comes
    // before a move, on the way to the initial position and in the move itself. The later the
    // serving, the further the operation has got.
    const Case cases[] = {
        {"simulation", Cm::Execute, 0, -1, Esc, 30, "The simulation was stopped."},
        {"homing", Cm::InitialPosition, 1, -1, Button, 5,
         "Homing was stopped.\nThe real robot's position is still unknown."},
        {"homing before a move", Cm::Execute, 1, -1, Esc, 1,
         "Homing was stopped.\nThe real robot's position is still unknown."},
        {"the initial position", Cm::InitialPosition, 1, 0, Item, 5,
         "The robot was stopped on its way to the initial position."},
        {"the move", Cm::Execute, 1, 1, Esc, 5, "The move was stopped."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Mode and position are set directly instead of by commands, so that a case does not
        // depend on where the one before it was stopped.
        Mode = c.mode;
        Robot.PositionVerified = 0;
        if (c.known >= 0) Known(c.known == 1);
        // Each flag starts at the opposite of what is expected below. Should the function never
        // run during the operation, the checks fail instead of passing by accident.
        bool enabled = false, others = true, menus = false;
        During([&] {
            enabled = stop->isEnabled();
            others = frame_->Action(Cm::Execute)->isEnabled() || frame_->Action(Cm::LoadRobot)->isEnabled();
            menus = true;
            for (QAction* menu : frame_->Menus()->actions()) menus = menus && menu->isEnabled();
            switch (c.how) {
            case Esc: QTest::keyClick(Client()->View(ChildKind::Side1View), Qt::Key_Escape); break;
            case Item: stop->trigger(); break;
            case Button: QTest::mouseClick(button, Qt::LeftButton); break;
            }
        }, c.serving);
        dialogs_.shown.clear();
        Client()->Command(c.command);
        EXPECT_TRUE(enabled) << "Stop while it runs";
        EXPECT_FALSE(others) << "the other commands wait";
        EXPECT_TRUE(menus) << "the menus open, to reach Stop";
        // Stopping shows its one message and no other, so an operation that was stopped does not
        // go on to report anything else.
        ASSERT_EQ(dialogs_.shown.size(), 1u);
        EXPECT_EQ(LastBox().text, c.text);
        EXPECT_EQ(LastBox().caption, "Velmora");
        EXPECT_FALSE(stop->isEnabled());
        EXPECT_TRUE(frame_->Action(Cm::Execute)->isEnabled());
        // The request is cleared once it has been honoured. If it stayed set, the next operation
        // would find it already waiting.
        EXPECT_FALSE(StopIsRequested());
        if (c.mode == 0) {
            // The stop fell somewhere inside the move, and the current time stays at that point
            // instead of going on to the end.
            EXPECT_GT(Move.StopTime, 0);
            EXPECT_LT(Move.StopTime, Move.FullTime);
            EXPECT_EQ(Time, Move.StopTime);
        } else {
            // A stop does not cost a known position, because the steps made so far are counted. A
            // stop during homing leaves the position unknown, and the loop below is then skipped
            // by its own condition.
            EXPECT_EQ(Robot.PositionVerified, c.known >= 0 ? 1 : 0);
            for (int i = 1; c.known >= 0 && i <= nMotors; ++i)
                EXPECT_EQ(Robot.qSteps[i], SimulatedCardInUse()->steps(i)) << "the count kept, motor " << i;
        }
    }
    set_motion_clock(&clock_);
}

TEST_F(Station, DuringAnOperationOnlyStopGetsThrough)
{
    StartUp(true);
    LoadRobot();
    // Manual command mode, where keys move motors.
    Client()->Command(Cm::WorkingMode);
    ASSERT_EQ(Mode, 1);
    // The position is known but is taken from where the card stands, so the command below can go
    // straight to the initial position without homing.
    Known(false);
    VirtualMotionClock still;
    set_motion_clock(&still);
    // Starts as true, the opposite of what is expected, so the check also fails if the function
    // never runs.
    bool closed = true;
    During([&] {
        // Everything in this function would have an effect if the station were idle: a motor step,
        // a faster key speed, a change of mode and the question about quitting.
        QTest::keyClick(Client()->View(ChildKind::FrontView), '2');
        QTest::keyClick(Client()->Info(), Qt::Key_Plus, Qt::KeypadModifier);
        QTest::mouseClick(frame_->findChild<QToolBar*>()->widgetForAction(frame_->Action(Cm::WorkingMode)),
                          Qt::LeftButton);
        closed = frame_->close();
        // The windows may change size; the operation draws on.
        frame_->resize(900, 600);
    });
    dialogs_.shown.clear();
    Client()->Command(Cm::InitialPosition);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(frame_->isVisible());
    // The attempt to close was turned down without asking anything; a question would have found no
    // answer and failed the test.
    EXPECT_TRUE(dialogs_.shown.empty()) << LastBox().text;
    EXPECT_EQ(KeySpeed, 500);
    // Mode is unchanged, so the click on the tool bar button had no effect. The step counts below
    // show the same for the motor key.
    EXPECT_EQ(Mode, 1);
    for (int i = 1; i <= nMotors; ++i)
        EXPECT_EQ(Robot.qSteps[i], Robot.JointToSteps(std::uint8_t(i), Robot.q0[i])) << "motor " << i;
    // Afterwards the windows are drawn at their new sizes and input counts again.
    QApplication::processEvents();
    for (ChildWindow* child : Client()->Children())
        EXPECT_EQ(child->Image().image().size(), child->size()) << child->Frame()->windowTitle().toStdString();
    QTest::keyClick(Client()->Info(), Qt::Key_Plus, Qt::KeypadModifier);
    // The same key that was ignored during the operation now raises the speed one step, from 500
    // to 666.
    EXPECT_EQ(KeySpeed, 666);
    set_motion_clock(&clock_);
}

TEST_F(Station, TheViewsAndThePositionRowsFollowTheArm)
{
    StartUp(true);
    LoadRobot();
    LoadMove();
    Client()->Command(Cm::CommandMode);
    Client()->Command(Cm::WorkingMode);
    // With the position already verified, Execute needs no homing, which would otherwise come
    // before the move.
    Known(true);
    VirtualMotionClock still;
    set_motion_clock(&still);
    // What the Front View and the Information window show as each phase ends.
    std::vector<QImage> front, info;
    // Copying a QImage shares its pixels until one side is painted on, so each stored picture
    // stays as it was when its phase ended. The callback refers to the two local lists; TearDown
    // removes it.
    OnPhaseDone([&](int) {
        front.push_back(Client()->View(ChildKind::FrontView)->Image().image());
        info.push_back(Client()->Info()->Image().image());
    });
    Client()->Command(Cm::Execute);
    // The run to the initial position (already there), then the move's phases.
    ASSERT_EQ(front.size(), std::size_t(Move.Phases) + 1);
    int moved = 0, rows = 0;
    // Entry 0 belongs to the run to the initial position, so the first pair to compare is entries
    // 1 and 2. With 5 phases there are 6 pictures and 4 comparisons, of which at least 3 must show
    // a change.
    for (std::size_t i = 2; i < front.size(); ++i) {
        moved += !Same(front[i], front[i - 1]);
        rows += !Same(info[i], info[i - 1]);
    }
    EXPECT_GE(moved, Move.Phases - 2);
    EXPECT_GE(rows, Move.Phases - 2);
    set_motion_clock(&clock_);
}

TEST_F(Station, ExitCanBeDeclined)
{
    // One answer is enough: declining the first question ends the exit, and the one about the
    // robot's position is not asked.
    dialogs_.answers = {false};
    EXPECT_FALSE(frame_->close());
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(LastBox().text, "Do you really want to quit?");
}

// How many pixels of the image have the colour.
int Pixels(const QImage& image, ColorRef color)
{
    // Only exact matches count, so a pixel blended with its neighbours by smoothing would be left
    // out.
    const QRgb wanted = qRgb(RedOf(color), GreenOf(color), BlueOf(color));
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == wanted;
    return n;
}

TEST_F(Station, TraceEndEffectorIsACheckMarkThatDrawsTheMovesPathInEveryView)
{
    StartUp(true);
    LoadRobot();
    LoadMove();
    QAction* trace = frame_->Action(Cm::TraceEndEffector);
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->text(), "&Trace end effector");
    EXPECT_TRUE(trace->isCheckable());
    EXPECT_FALSE(trace->isChecked());
    const ChildKind views[] = {ChildKind::FrontView, ChildKind::Side1View, ChildKind::Side2View, ChildKind::UpView};
    // Renders the view before counting, so the number reflects the current state and not what was
    // painted last.
    const auto traced = [this](ChildKind kind, ColorRef color) {
        ViewWindow* view = Client()->View(kind);
        view->Render();
        return Pixels(view->Image().image(), color);
    };
    // None at first, which shows that nothing else in this view uses the colour and that later
    // pixels come from the trace.
    EXPECT_EQ(traced(ChildKind::FrontView, TraceColor), 0);

    trace->trigger();
    EXPECT_EQ(TraceVisible, 1);
    EXPECT_TRUE(trace->isChecked());
    for (ChildKind kind : views) EXPECT_GT(traced(kind, TraceColor), 0) << int(kind);

    // A simulation draws what the arm has travelled in the view it runs in.
    Client()->Command(Cm::CommandMode);
    int travelled = 0;
    // Taken at the 200th serving, when the simulation is well under way. The image is read as the
    // operation left it, without rendering it again.
    During([&] { travelled = Pixels(Client()->View(ChildKind::FrontView)->Image().image(), TravelledColor); }, 200);
    Client()->Command(Cm::Execute);
    EXPECT_GT(travelled, 0);
    EXPECT_EQ(traced(ChildKind::FrontView, TravelledColor), 0) << "the path alone once the move has ended";

    // The mark follows the state when the menu opens, however it changed.
    Client()->Command(Cm::TraceEndEffector);
    EXPECT_EQ(TraceVisible, 0);
    // The View menu is the third entry of the menu bar, after File and Move.
    QMenu* menu = frame_->Menus()->actions().value(2)->menu();
    ASSERT_NE(menu, nullptr);
    // Sent by hand, because the mark is brought up to date when the menu is about to open and the
    // test does not open it.
    emit menu->aboutToShow();
    EXPECT_FALSE(trace->isChecked());
    EXPECT_EQ(traced(ChildKind::FrontView, TraceColor), 0);
}

TEST_F(Station, ExportTrajectoryWritesTheMovesSamplesToTheChosenFile)
{
    StartUp(true);
    LoadRobot();
    Client()->Command(Cm::ExportTrajectory);
    EXPECT_EQ(LastBox().text, "You have to load a move before exporting its trajectory !");
    // The command is refused before the save dialog opens, so no file name has been suggested yet.
    EXPECT_TRUE(dialogs_.suggestions.empty());

    LoadMove();
    Client()->Command(Cm::ExportTrajectory);  // cancelled
    EXPECT_EQ(dialogs_.filters.back(), "Trajectory files (*.csv) csv");
    // The suggestion is the path of the loaded move with its extension changed from mov to csv.
    EXPECT_EQ(dialogs_.suggestions.back(), Asset("moves/demo.csv")) << "beside the move";

    const std::string expected = (dir_ / "expected.csv").string();
    // The reference file is written by calling the export directly at the same rate, so the
    // command is checked against it byte for byte and not against fixed numbers.
    ASSERT_EQ(ExportTrajectory(expected, Move, TrajectoryRate), TrajectoryExport::Written);
    dialogs_.shown.clear();
    dialogs_.saves = {(dir_ / "demo.csv").string()};
    Client()->Command(Cm::ExportTrajectory);
    EXPECT_TRUE(dialogs_.shown.empty()) << LastBox().text;
    const auto read = [](const fs::path& path) {
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    };
    EXPECT_EQ(read(dir_ / "demo.csv"), read(expected));
    EXPECT_EQ(frame_->statusBar()->currentMessage(), "Trajectory exported.");

    // A directory cannot be opened for writing, which makes the export fail and brings up the
    // system's reason after the path.
    dialogs_.saves = {dir_.string()};
    Client()->Command(Cm::ExportTrajectory);
    EXPECT_EQ(LastBox().text, "Unable to write the trajectory file '" + dir_.string() + "':\nIs a directory.");
}

}  // namespace
