// The station's parts that need no window: eye-point changes, keys, layout,
// the editor's command line.
#include "eye_point.h"
#include "keyboard.h"
#include "layout.h"
#include "motion.h"
#include "move.h"
#include "recording_canvas.h"
#include "robot.h"
#include "station_state.h"
#include "user_directory.h"
#include "window_paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

double Distance(const VECTOR& a, const VECTOR& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST(EyePoint, CloserDividesAndAwayMultipliesTheDistanceKeepingTheDirection)
{
    const VECTOR at{0, 0, 400};
    const VECTOR start{-900, -1200, 900};
    VECTOR closer = start, away = start;
    ChangeEyeDistance(closer, at, true);
    ChangeEyeDistance(away, at, false);
    const double R = Distance(start, at);
    EXPECT_NEAR(Distance(closer, at), R / 1.1, 1e-9);
    EXPECT_NEAR(Distance(away, at), R * 1.1, 1e-9);
    EXPECT_NEAR((closer.x - at.x) / (start.x - at.x), 1 / 1.1, 1e-12);
    EXPECT_NEAR((away.z - at.z) / (start.z - at.z), 1.1, 1e-12);
}

TEST(EyePoint, RotationKeepsHeightAndHorizontalDistance)
{
    const VECTOR at{0, 0, 400};
    VECTOR from{600, -1400, 900};
    const double r = std::hypot(from.x, from.y);
    const double az = std::atan2(from.y, from.x);
    RotateEye(from, at, 0.1745328);
    EXPECT_DOUBLE_EQ(from.z, 900);
    EXPECT_NEAR(std::hypot(from.x, from.y), r, 1e-9);
    EXPECT_NEAR(std::atan2(from.y, from.x), az - 0.1745328, 1e-12);
}

TEST(EyePoint, RaisingStopsJustShortOfTheVertical)
{
    const VECTOR at{0, 0, 400};
    VECTOR from{-900, -1200, 900};
    const double R = Distance(from, at);
    for (int i = 0; i < 20; ++i) RaiseEye(from, at, 0.1745328);
    EXPECT_NEAR(Distance(from, at), R, 1e-6);
    EXPECT_NEAR(std::asin((from.z - at.z) / R), 1.57069635, 1e-7);
    // Still a direction from which the camera can tell left from right.
    EXPECT_GT(std::hypot(from.x, from.y), 0.0);
    for (int i = 0; i < 40; ++i) RaiseEye(from, at, -0.1745328);
    EXPECT_NEAR(std::asin((from.z - at.z) / R), -1.57069635, 1e-7);
}

TEST(Keys, DigitsMoveUpAndTheRowBelowMovesDown)
{
    const struct {
        char32_t key;
        bool taken;
        int motor;
        bool up;
    } cases[] = {{U'1', true, 1, true}, {U'9', true, 9, true}, {U'q', true, 1, false}, {U'W', true, 2, false},
                 {U'o', true, 9, false}, {U'0', false, 0, false}, {U'p', false, 0, false}, {U'a', false, 0, false}};
    for (const auto& c : cases) {
        int motor = 0;
        bool up = false;
        EXPECT_EQ(MotorKey(c.key, motor, up), c.taken) << char(c.key);
        if (!c.taken) continue;
        EXPECT_EQ(motor, c.motor) << char(c.key);
        EXPECT_EQ(up, c.up) << char(c.key);
    }
}

bool TypeAll(SurpriseWord& word, std::u32string_view text)
{
    bool last = false;
    for (char32_t c : text) last = word.Type(c);
    return last;
}

TEST(Keys, SurpriseWordInAnyCaseOrOnTheGreekLayout)
{
    const struct {
        std::u32string_view typed;
        bool shown;
    } cases[] = {{U"qelvorn", true},
                 {U"xQELVORN", true},
                 {U"QeLvOrN", true},
                 {U"qelvor", false},
                 {U"qelvornx", false},
                 {U"a;\u03b5\u03bb\u03c9\u03bf\u03c1\u03bd", true},
                 // The Greek form is compared exactly: capitals do not count.
                 {U";\u0395\u039b\u03a9\u039f\u03a1\u039d", false}};
    for (const auto& c : cases) {
        SurpriseWord word;
        EXPECT_EQ(TypeAll(word, c.typed), c.shown) << std::string(c.typed.begin(), c.typed.end());
    }
}

TEST(Layout, FourViewsOneViewAndTheZoomedMoveWindow)
{
    const int W = 1000, H = 601;
    FourViews = 1;
    ZoomInMove = 0;
    EXPECT_EQ(ChildPlacement(ChildKind::FrontView, W, H), (Placement{0, 0, 333, 300}));
    EXPECT_EQ(ChildPlacement(ChildKind::UpView, W, H), (Placement{333, 0, 333, 300}));
    EXPECT_EQ(ChildPlacement(ChildKind::Side1View, W, H), (Placement{0, 300, 333, 300}));
    EXPECT_EQ(ChildPlacement(ChildKind::Side2View, W, H), (Placement{333, 300, 333, 300}));
    EXPECT_EQ(ChildPlacement(ChildKind::Information, W, H), (Placement{667, 0, 333, 300}));
    EXPECT_EQ(ChildPlacement(ChildKind::Move, W, H), (Placement{667, 300, 333, 300}));
    FourViews = 0;
    EXPECT_EQ(ChildPlacement(ChildKind::Side2View, W, H), (Placement{0, 0, 667, 601}));
    ZoomInMove = 1;
    EXPECT_EQ(ChildPlacement(ChildKind::Move, W, H), (Placement{0, 0, 667, 601}));
    EXPECT_EQ(ChildPlacement(ChildKind::Side1View, W, H), (Placement{667, 300, 333, 300}));
    EXPECT_EQ(ChildPlacement(ChildKind::Information, W, H), (Placement{667, 0, 333, 300}));
    FourViews = 1;
    ZoomInMove = 0;
}

TEST(UserDirectory, MadeAndFilledOnceThenEntered)
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/user-directory-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern, samples = root / "samples", data = root / "data";
    fs::create_directories(samples / "robots");
    std::ofstream(samples / "robots" / "arm.rbt") << "arm";
    std::ofstream(samples / "IOCARD.CFG") << "card";
    fs::create_directories(samples / "sceneries");
    fs::create_directories(samples / "moves");
    fs::create_directories(samples / "projects");  // not the station's
    const fs::path before = fs::current_path();
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);

    // Samples that are not there: nothing is made, the station stays.
    EXPECT_EQ(EnterUserDirectory((root / "none").string()).rfind("Unable to prepare the directory '" +
                                                                     (data / "tavinor").string() + "':\n", 0),
              0u);
    EXPECT_FALSE(fs::exists(data / "tavinor"));
    EXPECT_EQ(fs::current_path(), before);

    EXPECT_EQ(EnterUserDirectory(samples.string()), "");
    EXPECT_EQ(fs::current_path(), data / "tavinor");
    EXPECT_TRUE(fs::exists("robots/arm.rbt"));
    EXPECT_TRUE(fs::exists("IOCARD.CFG"));
    EXPECT_FALSE(fs::exists("projects"));
    // Later starts leave the user's files as they are.
    fs::remove("robots/arm.rbt");
    std::ofstream("IOCARD.CFG") << "mine";
    fs::current_path(before);
    EXPECT_EQ(EnterUserDirectory(samples.string()), "");
    EXPECT_FALSE(fs::exists("robots/arm.rbt"));
    std::ifstream card("IOCARD.CFG");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(card), {}), "mine");

    fs::current_path(before);
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    fs::remove_all(root);
}

std::vector<std::string> Texts(void (*paint)(Canvas&))
{
    RecordingCanvas dc(400, 300);
    paint(dc);
    std::vector<std::string> texts;
    for (const auto& call : dc.calls)
        if (call.op == RecordingCanvas::Op::TextOut) texts.push_back(call.text);
    return texts;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class WindowPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        Robot.Defined = 0;
        Move.Defined = 0;
        Mode = VirtualRobot;
        MoveMode = ManualCommand;
        KeySpeed = 500;
    }
    void TearDown() override
    {
        Robot.Defined = 0;
        Mode = VirtualRobot;
        MoveMode = ManualCommand;
        Display = MotionDisplay{};
    }
    void LoadRobot()
    {
        ASSERT_EQ(Robot.OpenRobot("assets/robots/quorvel.rbt"), 0);
        Robot.Defined = 1;
        Robot.PositionVerified = 0;
        for (int i = 1; i <= nMotors; ++i) Robot.vq[i] = Robot.q0[i];
    }
};

TEST_F(WindowPaint, InformationRowsWithoutARobot)
{
    EXPECT_EQ(Texts(PaintInformation),
              (std::vector<std::string>{"Motor", "+100%", "  0", "-100%", "Robot : None !", "Scenery : None !",
                                        "Move : None !", "Working Mode : None !", "Command Mode : None !",
                                        "Manual speed : None !", "Joints : { ? }.", "End effector : ( ? )."}));
}

TEST_F(WindowPaint, InformationRowsSixMotorColumnsAndThePlaybackRow)
{
    LoadRobot();
    std::vector<std::string> texts = Texts(PaintInformation);
    for (const char* n : {"1", "2", "3", "4", "5", "6"}) EXPECT_TRUE(Contains(texts, n)) << n;
    EXPECT_FALSE(Contains(texts, "7"));
    EXPECT_TRUE(Contains(texts, "Robot : QUORVEL Educational Robot."));
    EXPECT_TRUE(Contains(texts, "Working Mode : Virtual."));
    EXPECT_TRUE(Contains(texts, "Command Mode : Manual."));
    EXPECT_TRUE(Contains(texts, "Manual speed : 500steps/sec"));

    MoveMode = PlaybackCommand;
    texts = Texts(PaintInformation);
    EXPECT_TRUE(Contains(texts, "Command Mode : Playback."));
    EXPECT_FALSE(Contains(texts, "Manual speed : 500steps/sec"));
    EXPECT_TRUE(Contains(texts, Robot.TimeText(Move.FullTime)));
}

TEST_F(WindowPaint, AMotorWhoseSwitchesAreFreeShowsNoLamp)
{
    LoadRobot();
    for (int m = 1; m <= nMotors; ++m) MotorState[m] = OldMotorState[m] = NoSwitch;
    MotorState[2] = OldMotorState[2] = AtReference;
    RecordingCanvas dc(400, 300);
    PaintInformation(dc);
    int lamps = 0;
    for (const auto& call : dc.calls)
        if (call.op == RecordingCanvas::Op::Ellipse && call.brush.color == Rgb(255, 0, 128)) ++lamps;
    EXPECT_EQ(lamps, 1);
    MotorState[2] = OldMotorState[2] = NoSwitch;
}

TEST_F(WindowPaint, RealModeWithAnUnknownPositionShowsTheNoticeInsteadOfTheRobot)
{
    LoadRobot();
    const VECTOR from{0.1, -1600, 400}, at{0, 0, 400};
    RecordingCanvas robot(300, 200);
    PaintView(robot, from, at);
    EXPECT_GT(robot.calls.size(), 10u);

    Mode = RealRobot;
    RecordingCanvas dc(300, 200);
    PaintView(dc, from, at);
    ASSERT_FALSE(dc.calls.empty());
    EXPECT_EQ(dc.calls[0].op, RecordingCanvas::Op::FillRect);
    EXPECT_EQ(dc.calls[0].brush, (Brush{BrushStyle::DiagCross, Rgb(0, 0, 255)}));
    std::vector<std::string> texts;
    int boxes = 0;
    for (const auto& call : dc.calls) {
        if (call.op == RecordingCanvas::Op::RoundRect && call.brush.color == Rgb(255, 255, 255)) ++boxes;
        if (call.op != RecordingCanvas::Op::TextOut) continue;
        texts.push_back(call.text);
        EXPECT_EQ(call.color, Rgb(255, 0, 0));
        EXPECT_EQ(call.font, (Font{"Arial", 20, 8, 300}));
    }
    EXPECT_EQ(texts, std::vector<std::string>{" Position unknown "});
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(Texts(PaintMoveWindow), std::vector<std::string>{"! No Move Loaded !"});
}

}  // namespace
