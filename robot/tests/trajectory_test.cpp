// A move's trajectory: its samples, the time grids they are taken on and the
// CSV file they are written to.
#include "model_files.h"
#include "move.h"
#include "robot.h"
#include "trajectory.h"
#include "trajectory_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Loads a robot into the global Robot before each test. Move is global too, and a test that needs
// a move loads it itself.
class Trajectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Robot.OpenRobot("assets/robots/quorvel.rbt"), 0);
        Robot.Defined = 1;
    }

    // A failed ASSERT returns from this helper alone: the calling test is marked as failed but
    // runs on.
    void LoadMove(const std::string& statements)
    {
        ASSERT_EQ(Move.OpenMove(dir.Write("m.mov", "Start:\n" + statements + "END\n").c_str()), 0);
        Move.Defined = 1;
    }

    // A file that cannot be opened reads as an empty string, since nothing is inserted from its
    // buffer.
    std::string Read(const std::string& path) const
    {
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }

    TempDir dir;
};

}  // namespace

TEST_F(Trajectory, SamplesAreWhereTheSimulationPutsTheArm)
{
    ASSERT_EQ(Move.OpenMove("assets/moves/demo.mov"), 0);
    // Gives each joint slot its own value, so that sampling which leaves even one joint moved
    // shows up.
    for (int i = 1; i < MaxJointSlots; ++i) Robot.aq[i] = 0.25f * float(i);
    TrajectoryClass trajectory;
    trajectory.SampleMove(Move, RateTimes(Move.FullTime, 50));
    for (int i = 1; i < MaxJointSlots; ++i) EXPECT_EQ(Robot.aq[i], 0.25f * float(i)) << "the robot's own joints stay";

    // One sample for the start and one for each step of 1/50 s begun, the last of them at the
    // move's end.
    ASSERT_EQ(trajectory.Points.size(), std::size_t(std::ceil(Move.FullTime * 50)) + 1);
    // Checks every 97th sample. CalculatePosition and CalculateRobotPosition leave their results
    // in the global Robot, so the check that its joints stayed has to come before this loop.
    for (std::size_t k = 0; k < trajectory.Points.size(); k += 97) {
        const TRAJECTORYPOINT& point = trajectory.Points[k];
        SCOPED_TRACE(testing::Message() << "t = " << point.Time);
        // What a view shows at that time of a simulation.
        Move.CalculatePosition(float(point.Time));
        for (int i = 1; i <= nMotors; ++i) EXPECT_EQ(point.q[i], Robot.aq[i]) << i;
        Robot.CalculateRobotPosition();
        EXPECT_DOUBLE_EQ(point.EndEffector.x, Robot.EndEffector.x);
        EXPECT_DOUBLE_EQ(point.EndEffector.y, Robot.EndEffector.y);
        EXPECT_DOUBLE_EQ(point.EndEffector.z, Robot.EndEffector.z);
    }
}

// At 50 Hz, 1.999 s are 99.95 steps, or 100 with the short last one, which makes 101 times: 0,
// 0.02 and so on to 1.98, then 1.999.
TEST_F(Trajectory, TimeGrids)
{
    const struct {
        float fullTime;
        double rate;
        std::size_t count;
        double second, beforeLast;
    } cases[] = {
        {1.999f, 50, 101, 0.02, 1.98},  // the end after the last whole step
        {2.0f, 50, 101, 0.02, 1.98},    // the end on a step: once
        {1.0f, 3, 4, 1.0 / 3, 2.0 / 3},
        {0.01f, 50, 2, double(0.01f), 0},  // shorter than a step: its end
        // The step before the end is the end's own float: it is not repeated.
        {26.489f, 1000, 26490, 0.001, 26.488},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fullTime << " s at " << c.rate << " Hz");
        const std::vector<double> times = RateTimes(c.fullTime, c.rate);
        ASSERT_EQ(times.size(), c.count);
        EXPECT_EQ(RateTimesCount(c.fullTime, c.rate), c.count);
        EXPECT_EQ(times.front(), 0);
        EXPECT_DOUBLE_EQ(times[1], c.second);
        EXPECT_EQ(times.back(), double(c.fullTime));
        if (c.count > 2) {
            EXPECT_DOUBLE_EQ(times[c.count - 2], c.beforeLast);
        }
        // The times are compared as floats because a move is evaluated at a float time: two
        // doubles that round to one float would be the same sample twice.
        for (std::size_t k = 1; k < times.size(); ++k) ASSERT_LT(float(times[k - 1]), float(times[k])) << k;
    }
    EXPECT_EQ(RateTimes(0, 50), std::vector<double>{0}) << "a move without duration: its start";
    EXPECT_EQ(RateTimesCount(0, 50), 1u);
    // SIZE_MAX stands for a count that cannot be given: at a rate of 0, or when the 5e31 steps of
    // the next line do not fit the type.
    EXPECT_EQ(RateTimesCount(1, 0), SIZE_MAX);
    EXPECT_EQ(RateTimesCount(1e30, 50), SIZE_MAX);

    // The second argument is the number of intervals, not of times: 4 over 2 s give 5 times.
    EXPECT_EQ(EvenTimes(2, 4), (std::vector<double>{0, 0.5, 1, 1.5, 2}));
    EXPECT_EQ(EvenTimes(0, 10), std::vector<double>{0});
    // 1.0000000001 is the same float as 1, so it merges into the 1 already there, just as 0.5
    // appears once.
    EXPECT_EQ(MergeTimes({0, 0.5, 1}, {0.5, 0.75, 1.0000000001}), (std::vector<double>{0, 0.5, 0.75, 1}));
}

TEST_F(Trajectory, BoundariesAreThePhasesStartsAndEnds)
{
    // 0..1 s, a pause to 1.5 s, 1.5..2.5 s, then 2.5..2.6 s at once.
    LoadMove("MOVE MOTOR 1,1000,1000,0\nMOVE MOTOR 1,-1000,1000,0.5\nMOVE MOTOR 3,100,1000,0\n");
    // A pause adds both its start and its end, while phases that follow each other directly share
    // one time, as at 2.5. 2.6 has no exact float, so the expected value is the float widened to
    // double; the other four are exact in both.
    EXPECT_EQ(BoundaryTimes(Move), (std::vector<double>{0, 1, 1.5, 2.5, 2.6f}));
}

// The stored q[1] is in radians and includes the joint's zero, so 30 degrees past a zero of 10
// must come out as 30, not 40. The prismatic joint only has its zero taken off: 13 - 0.5 = 12.5.
TEST_F(Trajectory, FileHoldsTheJointsAsTheUserSeesThemAndTheEndEffector)
{
    RobotSpec spec;  // joint 1 rotary with its zero at 10 degrees, joint 2 prismatic with its zero at 0.5
    spec.joints = {"1 -90 90 10 0.001 1000 \"ROTARY\"", "2 0 100 0.5 0.5 500 \"PRISMATIC\""};
    ASSERT_EQ(Robot.OpenRobot(dir.Write("t.rbt", spec.Build().Text()).c_str()), 0);
    TrajectoryClass trajectory;
    TRAJECTORYPOINT point;
    point.Time = 0.25;
    point.q[1] = Robot.JointZero[1] + 30 * DegToRad;
    point.q[2] = 13;
    point.EndEffector = VECTOR{1, -2.5, 1e6};
    trajectory.Points = {point};
    std::FILE* file = std::tmpfile();
    ASSERT_TRUE(WriteTrajectory(file, trajectory));
    std::rewind(file);
    char header[64] = {};
    double t, q1, q2, x, y, z;
    // The header has no spaces, so %63s takes it whole and leaves room for the terminator. The 7
    // conversions are the header, the time, two joints and three coordinates.
    ASSERT_EQ(std::fscanf(file, "%63s %lf,%lf,%lf,%lf,%lf,%lf", header, &t, &q1, &q2, &x, &y, &z), 7);
    std::fclose(file);
    EXPECT_EQ(std::string(header), "t,q1,q2,x,y,z");
    EXPECT_EQ(t, 0.25);
    EXPECT_NEAR(q1, 30, 1e-5) << "degrees from the zero";
    EXPECT_EQ(q2, 12.5) << "length units from the zero";
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, -2.5);
    EXPECT_EQ(z, 1e6);
}

TEST_F(Trajectory, ExportWritesEverySampleOrNothing)
{
    LoadMove("MOVE JOINT 1,30,1000,0\n");
    const std::string path = dir.Path() + "/m.csv";
    ASSERT_EQ(ExportTrajectory(path, Move, 20), TrajectoryExport::Written);
    std::istringstream lines(Read(path));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "t,q1,q2,q3,q4,q5,q6,x,y,z");
    int rows = 0;
    // Starting from -1 lets the first row, at time 0, pass the same rising check as the rest.
    for (double t = -1; std::getline(lines, line); ++rows) {
        double now;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf", &now), 1) << line;
        EXPECT_GT(now, t);
        t = now;
    }
    EXPECT_EQ(std::size_t(rows), RateTimesCount(Move.FullTime, 20));

    // Half a day of pause: too many lines at 50 a second.
    LoadMove("MOVE JOINT 1,30,1000,43200\n");
    // 43,200 s at 50 a second are over two million samples. The refusal must leave the earlier
    // export in place.
    EXPECT_EQ(ExportTrajectory(path, Move, TrajectoryRate), TrajectoryExport::TooLong);
    const std::string kept = Read(path);
    EXPECT_EQ(kept.substr(0, 5), "t,q1,") << "the file as it was";
    // The path is a directory, so it cannot be opened as a file to write. Clearing errno first
    // ties EISDIR to this call, and at 1 sample a second the long move has only about 43,000 rows,
    // so its length is not what stops it.
    errno = 0;
    EXPECT_EQ(ExportTrajectory(dir.Path(), Move, 1), TrajectoryExport::NotWritten);
    EXPECT_EQ(errno, EISDIR);
}
