#include "model_files.h"
#include "recording_canvas.h"
#include "robot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One joint whose link carries the point (1, 2, 3).
void LoadOneJoint(const TempDir& dir, const std::string& joint, const std::string& dh)
{
    RobotSpec spec;
    spec.joints = {joint};
    spec.dh = {dh};
    spec.links = {1, 1};
    spec.points = {"0 0 0 0", "1 1 2 3"};
    spec.lines = {"0 1"};
    spec.surfaces = {};
    ASSERT_EQ(Robot.OpenRobot(dir.Write("one.rbt", spec.Build().Text()).c_str()), 0);
    Robot.Defined = 1;
}

void ExpectNear(const VECTOR& v, double x, double y, double z)
{
    EXPECT_NEAR(v.x, x, 1e-4);
    EXPECT_NEAR(v.y, y, 1e-4);
    EXPECT_NEAR(v.z, z, 1e-4);
}

VECTOR Origin(int frame)
{
    return VECTOR{Robot.T0[frame][0][3], Robot.T0[frame][1][3], Robot.T0[frame][2][3]};
}

class Kinematics : public ::testing::Test {
protected:
    void TearDown() override
    {
        Mode = VirtualRobot;
        MoveMode = ManualCommand;
        Robot.PositionVerified = 0;
    }
    TempDir dir;
};

}  // namespace

TEST_F(Kinematics, RotaryJointTurnsItsLinkAboutTheBaseZ)
{
    LoadOneJoint(dir, "1 -180 180 0 0.1 1000 \"ROTARY\"", "1 10 0 0 20");
    Robot.aq[1] = 90 * DegToRad;
    Robot.CalculateRobotPosition();
    ExpectNear(Origin(1), 0, 20, 10);
    ExpectNear(Robot.EndEffector, 0, 20, 10);
    ExpectNear(Robot.RbtPnt[0], 0, 0, 0);
    // (1, 2, 3) in frame 1, whose x axis is the base's y axis.
    ExpectNear(Robot.RbtPnt[1], -2, 21, 13);
}

TEST_F(Kinematics, PrismaticJointMovesItsLinkAlongZ)
{
    LoadOneJoint(dir, "1 0 100 0 0.5 1000 \"PRISMATIC\"", "1 5 0 0 0");
    Robot.aq[1] = 30;
    Robot.CalculateRobotPosition();
    ExpectNear(Origin(1), 0, 0, 30);
    ExpectNear(Robot.RbtPnt[1], 1, 2, 33);
}

TEST_F(Kinematics, TwistedChainFollowsTheDHConvention)
{
    // Joint 1 turns the z axis onto -y; joint 2 then moves along it.
    RobotSpec spec;
    spec.joints = {"1 -180 180 0 0.1 1000 \"ROTARY\"", "2 0 100 0 0.5 500 \"PRISMATIC\""};
    spec.dh = {"1 100 90 0 50", "2 20 0 0 0"};
    ASSERT_EQ(Robot.OpenRobot(dir.Write("two.rbt", spec.Build().Text()).c_str()), 0);
    Robot.aq[1] = 0;
    Robot.aq[2] = 40;
    Robot.CalculateRobotPosition();
    ExpectNear(Origin(1), 50, 0, 100);
    ExpectNear(Origin(2), 50, -40, 100);
}

TEST_F(Kinematics, StepConversionTruncates)
{
    LoadOneJoint(dir, "1 -100 100 0 0.2 1000 \"PRISMATIC\"", "1 0 0 0 0");
    EXPECT_EQ(Robot.JointToSteps(1, 0.5f), 2);
    EXPECT_EQ(Robot.JointToSteps(1, -0.5f), -2);
    EXPECT_FLOAT_EQ(Robot.StepsToJoint(1, 7), 1.4f);
    EXPECT_EQ(Robot.JointToSteps(1, 1e30f), INT32_MAX) << "saturates";
}

TEST_F(Kinematics, BuiltInRobotConvertsJointTwoByPolynomials)
{
    ASSERT_EQ(Robot.OpenRobot("assets/robots/quorvel.rbt"), 0);
    EXPECT_EQ(Robot.JointToSteps(2, -90 * DegToRad), 0);
    EXPECT_NEAR(Robot.StepsToJoint(2, 1880) / DegToRad, -69.8425, 1e-3);
    // Joint 2 at -70 degrees: f = 20.
    const double f = 20;
    const double steps = -(-0.000529128 * f * f * f - 0.440548 * f * f - 85.2965 * f);
    EXPECT_NEAR(Robot.JointToSteps(2, -70 * DegToRad), steps, 1.0);
    // The other joints stay linear.
    EXPECT_EQ(Robot.JointToSteps(6, 0.007353f * 100 + 0.001f), 100);
}

TEST_F(Kinematics, GripperOpensAndClosesItsMirroredFingers)
{
    ASSERT_EQ(Robot.OpenRobot("assets/robots/quorvel.rbt"), 0);
    for (int i = 1; i <= 6; ++i) Robot.aq[i] = Robot.q0[i];
    Robot.aq[6] = 40;
    Robot.CalculateRobotPosition();
    const VECTOR* P = Robot.RbtPntRel;
    EXPECT_DOUBLE_EQ(P[79].y, 20);
    EXPECT_DOUBLE_EQ(P[80].y, 20);
    EXPECT_DOUBLE_EQ(P[75].y, 26);
    EXPECT_NEAR(std::hypot(P[75].y - P[73].y, P[75].z - P[73].z), 41, 1e-9);
    EXPECT_DOUBLE_EQ(P[79].z - P[80].z, 62);
    for (int k = 81; k <= 91; ++k) {
        EXPECT_DOUBLE_EQ(P[k].y, -P[k - 11].y) << k;
        EXPECT_DOUBLE_EQ(P[k].z, P[k - 11].z) << k;
    }
    // The fingers' inner edges stand the opening apart, in world space too.
    const VECTOR a = Robot.RbtPnt[79], b = Robot.RbtPnt[90];
    EXPECT_NEAR(std::sqrt(Dot(Subtract(a, b), Subtract(a, b))), 40, 1e-6);

    Robot.aq[6] = -5;
    Robot.CalculateRobotPosition();
    EXPECT_EQ(Robot.aq[6], 0);
    EXPECT_DOUBLE_EQ(P[79].y, 0);
    EXPECT_DOUBLE_EQ(P[90].y, 0);

    // A pivot the linkage cannot reach leaves it flat, not undefined.
    Robot.RbtPntRel[73].y = 500;
    Robot.CalculateRobotPosition();
    EXPECT_DOUBLE_EQ(P[75].z, P[73].z);
    EXPECT_TRUE(std::isfinite(Robot.RbtPnt[91].z));
}

TEST_F(Kinematics, PositionTexts)
{
    LoadOneJoint(dir, "1 -180 180 10 0.1 1000 \"ROTARY\"", "1 10 0 0 20");
    Robot.vq[1] = 100.5f * DegToRad;
    Robot.UpdatePose();
    EXPECT_EQ(Robot.JointsText(), "Joints : {090}.");
    EXPECT_EQ(Robot.EndEffectorText(), "End effector : (-04, 020, 010).");

    Mode = RealRobot;
    EXPECT_EQ(Robot.JointsText(), "Joints : { ? }.") << "real robot, position unknown";
    EXPECT_EQ(Robot.EndEffectorText(), "End effector : ( ? ).");
    Robot.PositionVerified = 1;
    Robot.qSteps[1] = 305;  // 30.5 degrees, 20.5 from the zero
    EXPECT_EQ(Robot.JointsText(), "Joints : {020}.") << "truncated toward zero";

    // Each value rounded to tenths: the digit carries into the integer part.
    const struct {
        float time, full, scaling;
        const char* text;
    } cases[] = {
        {2.25f, 10.96f, 1.0f, "Time : t=2.2 , tf=11.0 , Scaling factor : 1.0"},
        {1.96f, 9.96f, 0.04f, "Time : t=2.0 , tf=10.0 , Scaling factor : 0.0"},
        {0.f, 3276.76f, 2.5f, "Time : t=0.0 , tf=3276.8 , Scaling factor : 2.5"},
        {0.04f, 100000.f, 0.96f, "Time : t=0.0 , tf=100000.0 , Scaling factor : 1.0"},
    };
    for (const auto& c : cases) {
        Time = c.time;
        TimeScaling = c.scaling;
        EXPECT_EQ(Robot.TimeText(c.full), c.text);
    }
    Time = 0;
    TimeScaling = 1.0f;
}

TEST_F(Kinematics, ThePoseIsPutFromTheModeAndDrawingKeepsIt)
{
    LoadOneJoint(dir, "1 -180 180 0 0.1 1000 \"ROTARY\"", "1 10 0 0 20");
    Robot.vq[1] = 90 * DegToRad;
    Robot.qSteps[1] = 0;
    Robot.UpdatePose();
    ExpectNear(Robot.EndEffector, 0, 20, 10);

    Robot.vq[1] = 0;
    RecordingCanvas canvas;
    Robot.Draw(canvas, 640, 480, DrawWhole);
    {
        SCOPED_TRACE("drawing shows the pose it was given");
        ExpectNear(Robot.EndEffector, 0, 20, 10);
    }

    Robot.vq[1] = 90 * DegToRad;
    Mode = RealRobot;
    Robot.UpdatePose();
    SCOPED_TRACE("real mode: the motor steps");
    ExpectNear(Robot.EndEffector, 20, 0, 10);
}

TEST_F(Kinematics, PrintPosDrawsTheTimeRowOnlyInPlayback)
{
    LoadOneJoint(dir, "1 -180 180 0 0.1 1000 \"ROTARY\"", "1 10 0 0 20");
    auto texts = [](const RecordingCanvas& c) {
        std::vector<std::string> t;
        for (const auto& call : c.calls)
            if (call.op == RecordingCanvas::Op::TextOut) t.push_back(call.text);
        return t;
    };
    RecordingCanvas manual;
    Robot.PrintPos(manual, 300, 400, 0);
    ASSERT_EQ(texts(manual).size(), 2u);
    EXPECT_EQ(texts(manual)[0].rfind("Joints : {", 0), 0u);
    MoveMode = PlaybackCommand;
    RecordingCanvas playback;
    Robot.PrintPos(playback, 300, 400, 0);
    ASSERT_EQ(texts(playback).size(), 3u);
    EXPECT_EQ(texts(playback)[0].rfind("Time : t=", 0), 0u);
}

TEST_F(Kinematics, PartialDrawingOnlyDrawsTheMovingWireframe)
{
    LoadOneJoint(dir, "1 -180 180 0 0.1 1000 \"ROTARY\"", "1 10 0 0 20");
    Robot.SetCamera(VECTOR{0.1, -1600, 400}, VECTOR{0, 0, 400});
    Robot.UpdateWinExt(640, 480);
    Robot.SetEye();
    auto lines = [](const RecordingCanvas& c) {
        int n = 0;
        for (const auto& call : c.calls) n += call.op == RecordingCanvas::Op::LineTo;
        return n;
    };
    RecordingCanvas all, moving;
    Robot.Draw(all, 640, 480, DrawWhole);
    Robot.Draw(moving, 640, 480, DrawMoving);
    // The one moving line is a group of two vertices: drawn there and back.
    EXPECT_EQ(lines(moving), 2);
    EXPECT_LT(ArmRect.left, ArmRect.right) << "the moving line's box";
    EXPECT_GT(lines(all), 2 + 15) << "with the axes and the base frame";
}
