// A simulation with the end effector's path traced: the travelled part takes
// its colour in the view as the arm goes, and keeps it behind the arm.
#include "card_io.h"
#include "event_pump.h"
#include "image_canvas.h"
#include "model_files.h"
#include "motion.h"
#include "motion_clock.h"
#include "move.h"
#include "path_trace.h"
#include "robot.h"

#include <gtest/gtest.h>

namespace {

constexpr VECTOR FrontFrom{0.1, -1600, 400};
constexpr VECTOR At{0, 0, 400};

// Stops the simulation when it serves the window system the nth time.
class StopAtFrame : public EventPump {
public:
    explicit StopAtFrame(int n) : n_(n) {}
    void serve() override { StopRequested = ++frames_ == n_; }

private:
    int n_;
    int frames_ = 0;
};

class TracedSimulation : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_motion_clock(&clock_);
        ASSERT_EQ(Robot.OpenRobot("assets/robots/quorvel.rbt"), 0);
        Robot.Defined = 1;
        for (int i = 1; i <= nMotors; ++i) Robot.vq[i] = Robot.q0[i];
        // The base turns 60 degrees: the end effector sweeps an arc in front of the robot.
        ASSERT_EQ(Move.OpenMove(dir_.Write("m.mov", "Start:\nMOVE JOINT 1,60,1000,0\nEND\n").c_str()), 0);
        Move.Defined = 1;
        Mode = VirtualRobot;
        SimOnlyMode = 1;
        TraceVisible = 1;
        Display.frame_rate = 50;
    }
    void TearDown() override
    {
        set_event_pump(nullptr);
        set_motion_clock(nullptr);
        StopRequested = false;
        TraceVisible = 0;
        Display = MotionDisplay{};
    }

    // The colours around where the move has the end effector at time t.
    bool Near(ImageCanvas& view, double t, ColorRef color)
    {
        Move.CalculatePosition(float(t));
        Robot.CalculateRobotPosition();
        double x, y, z;
        Robot.Axes->WorldToEye(Robot.EndEffector, x, y, z);
        Point p;
        Robot.Axes->WorldToPC(x / z, y / z, p);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (view.pixel(p.x + dx, p.y + dy) == color) return true;
        return false;
    }

    VirtualMotionClock clock_;
    TempDir dir_;
};

}  // namespace

TEST_F(TracedSimulation, TravelledPathTakesItsColourAsTheArmGoes)
{
    ImageCanvas view(320, 240);
    StopAtFrame pump(50);
    set_event_pump(&pump);
    SimulateMove(nullptr, SimulationView{&view, FrontFrom, At}, nullptr);
    ASSERT_TRUE(StopRequested);
    const double stop = Move.StopTime;
    ASSERT_GT(stop, 0.5);
    ASSERT_LT(stop, Move.FullTime - 0.5);

    Robot.SetCamera(FrontFrom, At);
    Robot.UpdateWinExt(320, 240);
    Robot.SetEye();
    EXPECT_TRUE(Near(view, 0.1, TravelledColor)) << "where the arm was";
    EXPECT_TRUE(Near(view, stop / 2, TravelledColor));
    EXPECT_FALSE(Near(view, Move.FullTime, TravelledColor)) << "not yet travelled";
    EXPECT_TRUE(Near(view, Move.FullTime, TraceColor)) << "the end's mark";

    // A whole simulation leaves the end travelled too.
    set_event_pump(nullptr);
    StopRequested = false;
    SimulateMove(nullptr, SimulationView{&view, FrontFrom, At}, nullptr);
    EXPECT_TRUE(Near(view, Move.FullTime * 0.8, TravelledColor));
}
