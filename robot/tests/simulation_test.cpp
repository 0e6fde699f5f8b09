// Simulating a move in a view and drawing the move chart.
#include "card_io.h"
#include "common.h"
#include "event_pump.h"
#include "image_canvas.h"
#include "model_files.h"
#include "motion.h"
#include "motion_clock.h"
#include "move.h"
#include "robot.h"

#include <gtest/gtest.h>

namespace {

// Eye and target are both at height 400, so the view is level, from the negative y side.
constexpr VECTOR FrontFrom{0.1, -1600, 400};
constexpr VECTOR At{0, 0, 400};

// Robot, Move and the mode flags are globals that outlive a test, so SetUp puts them into a known
// state: the robot at its q0 position and a move of two commands. Time comes from a virtual clock,
// which makes the runs quick and repeatable.
class Simulation : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_motion_clock(&clock);
        ASSERT_EQ(Robot.OpenRobot("assets/robots/quorvel.rbt"), 0);
        Robot.Defined = 1;
        for (int i = 1; i <= nMotors; ++i) Robot.vq[i] = Robot.q0[i];
        ASSERT_EQ(Move.OpenMove(dir.Write("m.mov", "Start:\nMOVE JOINT 1,60,1000,0.5\n"
                                                   "MOVE JOINTS 0,10,-30,20,0,-20, 1,800,1000,1000,1,1500, 0\nEND\n")
                                    .c_str()),
                  0);
        Move.Defined = 1;
        Mode = VirtualRobot;
        SimOnlyMode = 1;
    }
    void TearDown() override
    {
        // The clock belongs to the fixture or to a test body, so the global pointer must not
        // outlive the test. Speed, stop flag and display settings go back to their defaults for
        // the next test.
        set_motion_clock(nullptr);
        TimeScaling = 1;
        StopRequested = false;
        Display = MotionDisplay{};
    }

    static bool Same(ImageCanvas& a, ImageCanvas& b)
    {
        // The size of a sets the range, so b must be at least as large.
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) return false;
        return true;
    }
    static bool Blank(ImageCanvas& a)
    {
        ImageCanvas white(a.width(), a.height());
        return Same(a, white);
    }

    // 20 ms of virtual time pass at every reading of the clock.
    VirtualMotionClock clock{20'000'000};
    TempDir dir;
};

}  // namespace

TEST_F(Simulation, PlaysTheMoveInScaledTimeAndLeavesNoTrails)
{
    ImageCanvas view(320, 240), chart(300, 200), other(320, 240);
    Move.Draw(chart);
    ImageCanvas before(300, 200);
    // The copy is taken before the simulation, which draws its time cursor into the chart itself.
    before.copy_from(chart, Rect{0, 0, 300, 200}, Point{0, 0});
    TimeScaling = 2;
    // Solid is chosen on purpose. The final picture is compared below with a wireframe drawing, so
    // the simulation has to switch to wireframe for its frames and put this setting back
    // afterwards.
    Robot.Rendering = SolidRendering;
    const SimulationView front{&view, FrontFrom, At};
    const std::int64_t start = clock.now_ns();
    SimulateMove(nullptr, front, &chart);
    const double wall = double(clock.now_ns() - start) * 1e-9;

    // At double speed the move takes half its time. The tolerance of 0.1 s is worth five clock
    // readings of 20 ms.
    EXPECT_NEAR(wall, Move.FullTime / 2, 0.1);
    EXPECT_NEAR(FrameRate, 1 / 0.04, 1.0) << "a frame every 40 ms of move time";
    EXPECT_EQ(Robot.Rendering, 1) << "restored";
    // CalculatePosition puts the joint values for a given move time into aq, against which the
    // position reached by the simulation is checked.
    Move.CalculatePosition(Move.FullTime);
    for (int i = 1; i <= nMotors; ++i) EXPECT_FLOAT_EQ(Robot.vq[i], Robot.aq[i]) << i;
    EXPECT_TRUE(Same(chart, before)) << "the time cursor is gone";

    // What a full drawing of the end position shows.
    Robot.Rendering = Wireframe;
    ImageCanvas fresh(320, 240);
    // The fixed parts are drawn first and the arm last, in its final pose. A line left over from
    // an earlier frame would make the view differ from this picture.
    Robot.Axes->View(fresh, BlueDashDotLines);
    Robot.InitialSystem->View(fresh, RedLines);
    Robot.BasWireFrame->View(fresh, CanvasPenLines);
    Robot.UpdatePose();
    Robot.Draw(fresh, 320, 240, DrawMoving);
    EXPECT_TRUE(Same(view, fresh));

    // The active view wins over the simulation window.
    const SimulationView active{&other, VECTOR{600, -1400, 900}, At};
    // Both views are given but only the active one is examined. The missing chart is allowed and
    // just means that no cursor is drawn.
    SimulateMove(&active, front, nullptr);
    EXPECT_FALSE(Blank(other));
}

TEST_F(Simulation, DrawsNoMoreFramesThanTheDisplayShowsAndSleepsBetweenThem)
{
    struct Case {
        double display;  // refresh rate
        float scaling;
        double fps;      // frames a second of wall time
    };
    ImageCanvas view(160, 120);
    // The display rate limits the frames, and 60 a second is the ceiling even on a 144 Hz display.
    // The scaling must not change this wall-time rate.
    for (const Case c : {Case{60, 2, 60}, Case{144, 0.5f, 60}, Case{30, 1, 30}}) {
        SCOPED_TRACE(testing::Message() << "display " << c.display << " scaling " << c.scaling);
        // Time passes only while the simulation sleeps.
        VirtualMotionClock still;
        // A simulation that waited by polling the clock would not finish here, because only its
        // sleeping moves the time on.
        set_motion_clock(&still);
        Display.frame_rate = c.display;
        TimeScaling = c.scaling;
        SimulateMove(nullptr, SimulationView{&view, FrontFrom, At}, nullptr);
        const double wall = double(still.now_ns()) * 1e-9;
        const double target = Move.FullTime / c.scaling;
        EXPECT_NEAR(wall, target, target * 0.01);
        // FrameRate counts frames per second of move time, so it is converted to wall time. At
        // scaling 2, for example, 30 frames per move second are 60 per wall second.
        EXPECT_NEAR(FrameRate * Move.FullTime / wall, c.fps, 1.0);
    }
}

TEST_F(Simulation, StopLeavesTheArmAndTheTimeCursorAtTheStopTime)
{
    ImageCanvas view(320, 240), chart(300, 200);
    Move.Draw(chart);
    ImageCanvas fresh(300, 200);
    fresh.copy_from(chart, Rect{0, 0, 300, 200}, Point{0, 0});
    // Stops at the 50th frame, 1 s into the move.
    class StopAtFrame : public EventPump {
    public:
        // The flag is true only after the 50th call and false after the others. That it is still
        // set after the run shows that the simulation did not serve events again once stopped.
        void serve() override { StopRequested = ++frames == 50; }
        int frames = 0;
    } pump;
    set_event_pump(&pump);
    VirtualMotionClock still;
    set_motion_clock(&still);
    Display.frame_rate = 50;
    SimulateMove(nullptr, SimulationView{&view, FrontFrom, At}, &chart);
    // The pump is a local object, so it is taken out before it goes away, and the second
    // simulation then runs without it.
    set_event_pump(nullptr);
    ASSERT_TRUE(StopRequested);
    StopRequested = false;

    // Frames are 20 ms apart and the first shows time 0, so the 50th shows 49 * 0.02 = 0.98 s.
    EXPECT_NEAR(Move.StopTime, 0.98, 1e-4) << "the last frame shown";
    EXPECT_FLOAT_EQ(Time, Move.StopTime);
    Move.CalculatePosition(Move.StopTime);
    for (int i = 1; i <= nMotors; ++i) EXPECT_FLOAT_EQ(Robot.vq[i], Robot.aq[i]) << i;
    // The chart as drawn afresh shows the cursor where the simulation left it.
    ImageCanvas redrawn(300, 200);
    // Drawing the chart from scratch uses the stored StopTime, so a repaint of the window keeps
    // the cursor.
    Move.Draw(redrawn);
    EXPECT_FALSE(Same(chart, fresh));
    EXPECT_TRUE(Same(chart, redrawn));
    // The whole-chart comparison only proves some difference. This pixel, inside the first motor's
    // bar, proves that the cursor stands in the right column.
    const int x = Move.TimeCursorX(Move.StopTime);
    EXPECT_NE(chart.pixel(x, Move.MotorWin[1].top + 5), fresh.pixel(x, Move.MotorWin[1].top + 5));

    // The next simulation takes the old cursor away and runs to the end.
    SimulateMove(nullptr, SimulationView{&view, FrontFrom, At}, &chart);
    // A negative StopTime means that the move was not stopped, and then the chart carries no
    // cursor.
    EXPECT_LT(Move.StopTime, 0);
    EXPECT_TRUE(Same(chart, fresh));
}

TEST_F(Simulation, AMoveWithoutDurationShowsItsEndAtOnce)
{
    ImageCanvas view(100, 80);
    Move.Phases = 0;
    Move.FullTime = 0;
    // With a scaling of 0 the move time stands still, so a loop waiting for the end would not
    // return. Coming back at all is part of what is tested, and FrameRate is 0 instead of a
    // division by no time.
    TimeScaling = 0;  // would never get anywhere
    SimulateMove(nullptr, SimulationView{&view, FrontFrom, At}, nullptr);
    EXPECT_EQ(FrameRate, 0);
}

TEST_F(Simulation, RefreshesTheMotorLinesWhileTheCardIsInUse)
{
    ASSERT_EQ(StartIOCard("assets/IOCARD.CFG", CardKind::Simulated), "");
    SimulatedCard& card = *SimulatedCardInUse();
    // The lines get a code other than 0 first; otherwise the zeros found after the simulation
    // would prove nothing.
    for (int channel = 8; channel <= 19; ++channel) {
        card.out(0x304, std::uint8_t(channel));
        card.out(0x305, 200);
    }
    ImageCanvas view(100, 80);
    SimulateMove(nullptr, SimulationView{&view, FrontFrom, At}, nullptr);
    for (int channel = 8; channel <= 19; ++channel) EXPECT_EQ(card.line_code(channel), 0) << channel;
    StartIOCard("no-such-dir/iocard.cfg", CardKind::Simulated);
}

TEST_F(Simulation, MoveChartBarsAndCurves)
{
    ImageCanvas chart(640, 480);
    Move.Draw(chart);
    // a = 10, pitch 74, bars 64 high between x 40 and 620.
    EXPECT_EQ(Move.MotorWinLeft, 40);
    EXPECT_EQ(Move.MotorWinWidth, 580);
    EXPECT_EQ(Move.MotorWin[1].top, 20);
    EXPECT_EQ(Move.MotorWin[1].bottom, 84);
    EXPECT_EQ(Move.MotorWin[6].bottom, 10 + 6 * 74);
    EXPECT_EQ(Move.MotorWin[6].right, 620);
    EXPECT_EQ(chart.pixel(2, 2), Rgb(128, 255, 255));
    // Motor 1 starts at its zero, in the middle of its range.
    EXPECT_EQ(chart.pixel(41, 84 - 32), Rgb(255, 0, 0));
    // Its curve ends 60 degrees higher: 0.7 of the range.
    EXPECT_EQ(chart.pixel(619, Round(84 - 0.7f * 64)), Rgb(255, 0, 0));
    // Phase 1 starts after its pause: a dotted blue line across the bars.
    const int x = Round(580 * Move.Phase[1].StartTime / Move.FullTime + 40);
    int blue = 0;
    // The bar has 64 rows, so a count from 11 to 60 tells a dotted line from a missing one and
    // from a solid one.
    for (int y = 20; y < 84; ++y) blue += chart.pixel(x, y) == Rgb(0, 0, 255);
    EXPECT_GT(blue, 10);
    EXPECT_LT(blue, 60);
}
