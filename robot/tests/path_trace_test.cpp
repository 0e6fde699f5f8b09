// The end effector's path of the loaded move in a view.
#include "model_files.h"
#include "move.h"
#include "path_trace.h"
#include "recording_canvas.h"
#include "robot.h"
#include "trajectory_file.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Op = RecordingCanvas::Op;

// Loads a sample robot and move and sets up a fixed camera, so that expected pixels can be
// computed through the same globals the drawing uses.
class Trace : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Robot.OpenRobot("assets/robots/quorvel.rbt"), 0);
        Robot.Defined = 1;
        ASSERT_EQ(Move.OpenMove("assets/moves/demo.mov"), 0);
        Move.Defined = 1;
        // A negative StopTime means that no stopped simulation has a travelled part to draw; the
        // tests that need one set a time themselves.
        Move.StopTime = -1;
        TraceVisible = 1;
        // The front view's camera.
        Robot.SetCamera(VECTOR{0.1, -1600, 400}, VECTOR{0, 0, 400});
        Robot.UpdateWinExt(640, 480);
        Robot.SetEye();
    }
    void TearDown() override
    {
        // These globals would otherwise reach tests outside this fixture that run in the same
        // process.
        TraceVisible = 0;
        Move.StopTime = -1;
    }

    // Where a world point lands in the view.
    static Point Screen(const VECTOR& p)
    {
        double x, y, z;
        // Dividing the eye coordinates by the depth z gives the perspective, and WorldToPC turns
        // the result into pixels. The camera and window size from SetUp must be in place before
        // this.
        Robot.Axes->WorldToEye(p, x, y, z);
        Point s;
        Robot.Axes->WorldToPC(x / z, y / z, s);
        return s;
    }

    // Where the move has the end effector at time t.
    static Point At(double t)
    {
        // The order matters: the first call sets the joint values for the time, the second derives
        // EndEffector from them. The shared Robot stays in that pose afterwards.
        Move.CalculatePosition(float(t));
        Robot.CalculateRobotPosition();
        return Screen(Robot.EndEffector);
    }

    // Picks out calls by operation and pen colour, which separates the path from its travelled
    // part. The matches are copies, so they stay valid when a canvas's list is cleared.
    static std::vector<RecordingCanvas::Call> Calls(const RecordingCanvas& dc, Op op, ColorRef color)
    {
        std::vector<RecordingCanvas::Call> found;
        for (const auto& call : dc.calls)
            if (call.op == op && call.pen.color == color) found.push_back(call);
        return found;
    }
};

}  // namespace

TEST_F(Trace, PathRunsThroughItsSamplesWithAMarkWherePhasesStartAndEnd)
{
    RecordingCanvas dc;
    const Pen pen = dc.pen();
    // A one-pixel rectangle serves as a marker: if drawing the path extended the arm's area, its
    // edges would change.
    ArmRect = RECT16{100, 100, 101, 101};
    const std::unique_ptr<PathTrace> trace = DrawMoveTrace(dc);
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(ArmRect.left, 100) << "the path is not the arm";
    EXPECT_EQ(ArmRect.right, 101);
    EXPECT_EQ(dc.pen(), pen) << "restored";

    // Every 20 ms, and every start and end of a phase.
    const std::vector<TRAJECTORYPOINT>& path = trace->Path().Points;
    std::vector<double> times;
    for (const TRAJECTORYPOINT& point : path) times.push_back(point.Time);
    // binary_search needs the sample times in ascending order and looks for exact values, so a
    // boundary time that was only approximated would be missed.
    for (double t : MergeTimes(RateTimes(Move.FullTime, TrajectoryRate), BoundaryTimes(Move)))
        EXPECT_TRUE(std::binary_search(times.begin(), times.end(), t)) << t;
    const auto lines = Calls(dc, Op::LineTo, TraceColor);
    ASSERT_EQ(lines.size(), path.size() - 1) << "the whole path is in view";
    // Line k ends at sample k + 1, because sample 0 is only the starting point. Checking one line
    // in fifty limits the number of poses computed.
    for (std::size_t k = 0; k < lines.size(); k += 50) {
        SCOPED_TRACE(testing::Message() << "t = " << path[k + 1].Time);
        EXPECT_EQ(lines[k].points[0], At(path[k + 1].Time));
    }

    const auto marks = Calls(dc, Op::Ellipse, TraceColor);
    const std::vector<double> boundaries = BoundaryTimes(Move);
    ASSERT_EQ(marks.size(), boundaries.size());
    for (std::size_t k = 0; k < marks.size(); ++k) {
        // The centre is recovered from the ellipse's box with 1 taken off the far corner: a box
        // from 8 to 13 gives (8 + 13 - 1) / 2 = 10.
        const Point centre{(marks[k].points[0].x + marks[k].points[1].x - 1) / 2,
                           (marks[k].points[0].y + marks[k].points[1].y - 1) / 2};
        EXPECT_EQ(centre, At(boundaries[k])) << boundaries[k];
        EXPECT_EQ(marks[k].brush.color, TraceColor);
    }
}

TEST_F(Trace, TravelledPartGoesOnFromWhereItEnded)
{
    RecordingCanvas view, scene;
    const std::unique_ptr<PathTrace> trace = DrawMoveTrace(view);
    ASSERT_NE(trace, nullptr);
    view.calls.clear();
    // 3.01 falls between the 20 ms samples at 3.00 and 3.02, so the last segment must end at a
    // computed position and not at a sample.
    trace->DrawTravelled(3.01, {&view});
    auto travelled = Calls(view, Op::LineTo, TravelledColor);
    ASSERT_FALSE(travelled.empty());
    EXPECT_EQ(travelled.back().pen.width, 2);
    EXPECT_EQ(travelled.back().points[0], At(3.01)) << "up to the arm's position";
    const std::size_t first = travelled.size();

    view.calls.clear();
    // The scene canvas did not get the first call, yet receives only the new segments too:
    // progress is kept in the trace, not per canvas.
    trace->DrawTravelled(5.5, {&view, &scene});
    travelled = Calls(view, Op::LineTo, TravelledColor);
    const auto moves = Calls(view, Op::MoveTo, TravelledColor);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.front().points[0], At(3.01)) << "on from there";
    EXPECT_EQ(travelled.back().points[0], At(5.5));
    EXPECT_EQ(Calls(scene, Op::LineTo, TravelledColor).size(), travelled.size()) << "into every canvas";
    // One segment for each sample passed, and one up to the arm.
    std::size_t passed = 0;
    for (const TRAJECTORYPOINT& point : trace->Path().Points) passed += point.Time > 0 && point.Time <= 5.5;
    // The sample at time 0 is where the line begins and adds no segment. Each of the two calls
    // adds one closing segment up to the arm, hence the 2.
    EXPECT_EQ(first + travelled.size(), passed + 2);
}

TEST_F(Trace, StoppedSimulationKeepsWhatItTravelled)
{
    RecordingCanvas dc;
    // With a StopTime set, DrawMoveTrace draws the travelled part itself, without a call to
    // DrawTravelled.
    Move.StopTime = 4;
    ASSERT_NE(DrawMoveTrace(dc), nullptr);
    const auto travelled = Calls(dc, Op::LineTo, TravelledColor);
    ASSERT_FALSE(travelled.empty());
    EXPECT_EQ(travelled.back().points[0], At(4));
}

TEST_F(Trace, NothingWithoutTheTraceOrAMove)
{
    // The first pass hides the trace with a move defined, the second shows it without one; either
    // condition alone must leave the canvas untouched.
    for (int off = 0; off < 2; ++off) {
        RecordingCanvas dc;
        TraceVisible = std::int16_t(off);
        Move.Defined = std::int16_t(1 - off);
        EXPECT_EQ(DrawMoveTrace(dc), nullptr);
        EXPECT_TRUE(dc.calls.empty());
    }
}

TEST_F(Trace, LongMoveIsSampledAtFewerPoints)
{
    TempDir dir;
    ASSERT_EQ(Move.OpenMove(dir.Write("long.mov", "Start:\nMOVE JOINT 1,30,1000,0\nMOVE JOINT 1,-30,1000,3600\nEND\n")
                                .c_str()),
              0);
    const PathTrace trace(Move);
    // The pause of 3600 s alone would take 180000 intervals of 20 ms. N intervals have N + 1 ends,
    // and the phase boundaries may come on top, some of them coinciding with samples.
    EXPECT_LE(trace.Path().Points.size(), std::size_t(MaxTraceIntervals) + 1 + BoundaryTimes(Move).size());
    EXPECT_EQ(trace.Path().Points.back().Time, Move.FullTime);
}
