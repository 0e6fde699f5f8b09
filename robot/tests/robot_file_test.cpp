/*
 * Writes robot files that differ from a good one in a chosen place, loads them into the global
 * Robot and checks the answer and the tables built from them. OpenRobot returns 0, the number of
 * the line it refuses, or -1 when the path can't be read as a file; ExceededLimit adds a message
 * when a capacity was the reason. File lines count from 1 and points from 0, while the joint
 * tables and connection lists start at index 1. A connection list is a run of point numbers closed
 * by a negative colour code. Each load replaces the previous robot, so values to be compared
 * across loads must be copied first.
 */
#include "model_files.h"
#include "robot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Overwrites the same file on each call and passes on OpenRobot's answer: 0 or a line number.
int Load(const TempDir& dir, const FileLines& file)
{
    return Robot.OpenRobot(dir.Write("robot.rbt", file.Text()).c_str());
}

std::vector<int> Connections(const TThreeD& obj)
{
    // Entry 0 of Connect is not part of the list, so entries 1 to Length are copied.
    return std::vector<int>(obj.Connect + 1, obj.Connect + 1 + obj.Length);
}

// One replaced line of the default file and the answer it must give; an expected 0 means the
// changed file still loads.
struct LineCase {
    const char* what;
    int line;
    std::string content;
    int expected;
    // The capacity the message names, when the line goes beyond one.
    std::string limit = "";
};

// Repeats points 0, 1 and 2, which exist in the default robot, so only the number of vertices can
// be wrong. The closing -1 is the colour code that ends a surface.
std::string Surface(int vertices)
{
    std::string text;
    for (int i = 0; i < vertices; ++i) text += std::to_string(i % 3) + " ";
    return text + "-1";
}

}  // namespace

TEST(RobotFile, AnswersEachBadLineWithItsNumber)
{
    // The default test robot: joints on 11-12, DH on 15-16, electrical 18-20,
    // point counts 22-24, points 26-31, lines 33-34, surfaces 36-37, colours 39-40.
    const std::vector<LineCase> cases = {
        {"no joints", 4, "Joints : 0", 4},
        {"nine joints", 4, "Joints : 9", 4, "A robot has at most 8 joints."},
        {"200 points", 5, "Points : 200", 5, "A file has at most 199 points."},
        {"200 lines", 6, "Lines : 200", 6, "A file has at most 199 lines."},
        {"negative surface count", 7, "Surfaces : -1", 7},
        {"100 colours", 8, "Colors : 100", 8, "The robot and the scenery have at most 99 colours together."},
        {"type word ROT", 11, "1 -90 90 0 0.1 1000 \"ROT\"", 11},
        {"type word Rotary", 11, "1 -90 90 0 0.1 1000 \"Rotary\"", 0},
        {"type word rotary", 11, "1 -90 90 0 0.1 1000 \"rotary\"", 0},
        {"joint number 0", 11, "0 -90 90 0 0.1 1000 \"ROTARY\"", 11},
        {"joint number 3", 12, "3 0 100 0 0.5 500 \"PRISMATIC\"", 12},
        {"max speed 0", 12, "2 0 100 0 0.5 0 \"PRISMATIC\"", 12},
        {"min equal to max", 12, "2 50 50 0 0.5 500 \"PRISMATIC\"", 0},
        {"min above max", 12, "2 51 50 0 0.5 500 \"PRISMATIC\"", 12},
        {"DH joint 3", 16, "3 20 0 0 0", 16},
        {"negative link count", 22, "Link0 : -1", 22},
        {"running total above P", 23, "Link1 : 4", 23},
        {"total below P", 24, "Link2 : 0", 24},
        {"point number P", 26, "6 0 0 0", 26},
        {"negative point number", 26, "-1 0 0 0", 26},
        {"line end P", 33, "0 6", 33},
        {"negative line end", 34, "-4 1", 34},
        {"surface vertex P", 36, "0 1 6 -1", 36},
        {"surface without colour code", 36, "0 1 2", 36},
        {"surface of 500 vertices", 36, Surface(500), 36, "A surface has at most 100 vertices."},
        {"surface of 100 vertices", 36, Surface(100), 0},
        {"colour code beyond the palette", 37, "3 4 5 -100", 37},
        {"colour code at the palette's end", 37, "3 4 5 -99", 0},
        {"colour code of the least integer", 37, "3 4 5 -9223372036854775808", 37},
        {"name of 79 characters", 3, "Name : \"" + std::string(79, 'n') + "\"", 0},
        {"name of 80 characters", 3, "Name : \"" + std::string(80, 'n') + "\"", 3},
        {"name of 5000 characters", 3, "Name : \"" + std::string(5000, 'n') + "\"", 3},
        {"octal count", 5, "Points : 06", 0},
        {"hexadecimal count", 5, "Points : 0x6", 0},
        {"huge count", 5, "Points : 99999999999999999999999", 5, "A file has at most 199 points."},
    };
    TempDir dir;
    for (const LineCase& c : cases) {
        // A fresh file for each case keeps one case's replaced line from affecting the next.
        FileLines file = RobotSpec{}.Build();
        file.Line(c.line) = c.content;
        EXPECT_EQ(Load(dir, file), c.expected) << c.what;
        // Checked for the other cases as well, so a message left from an earlier load would show
        // up as a failure.
        EXPECT_EQ(Robot.ExceededLimit, c.limit) << c.what;
    }
}

TEST(RobotFile, TruncatedFileFailsAtTheFirstMissingValueLine)
{
    // The numbers left out are titles, headings and blank separators, whose absence is not what
    // gets reported.
    const std::vector<int> valueLines = {3,  4,  5,  6,  7,  8,  11, 12, 15, 16, 18, 19, 20, 22, 23,
                                         24, 26, 27, 28, 29, 30, 31, 33, 34, 36, 37, 39, 40};
    TempDir dir;
    const FileLines whole = RobotSpec{}.Build();
    ASSERT_EQ(whole.lines.size(), 40u);
    for (int kept = 0; kept < 40; ++kept) {
        FileLines file{std::vector<std::string>(whole.lines.begin(), whole.lines.begin() + kept)};
        const int expected = *std::upper_bound(valueLines.begin(), valueLines.end(), kept);
        EXPECT_EQ(Load(dir, file), expected) << kept << " lines kept";
    }
    EXPECT_EQ(Robot.OpenRobot((dir.Path() + "/missing.rbt").c_str()), -1);
    EXPECT_EQ(Robot.OpenRobot(dir.Path().c_str()), -1) << "a directory";
}

TEST(RobotFile, GarbageAndBinaryInputAnswerWithALine)
{
    TempDir dir;
    // The explicit length of 9 brings the zero bytes into the string; without it the text would
    // end at the first one and be empty.
    const std::vector<std::string> inputs = {
        "", "\n\n\n", "garbage", std::string(3000, 'x'), std::string("\0\0\0\n\xff\xfe\n\"", 9),
        "a\nb\n\"name\nJoints : 1\nPoints : -5\n",
    };
    for (const std::string& text : inputs) {
        const int result = Robot.OpenRobot(dir.Write("g.rbt", text).c_str());
        // Above 0 rules out both a successful load and the -1 of a file that could not be opened.
        EXPECT_GT(result, 0) << text.substr(0, 20);
    }
}

TEST(RobotFile, NumberBeyondARealIsNotScanned)
{
    // Such values once made the solid renderer split without end; the
    // point keeps what the previous point line left in the fields.
    TempDir dir;
    FileLines file = RobotSpec{}.Build();
    file.Line(28) = "2 5" + std::string(126, '5') + " 10 0";
    ASSERT_EQ(Load(dir, file), 0);
    EXPECT_DOUBLE_EQ(Robot.RbtPntRel[2].x, 10);
    EXPECT_DOUBLE_EQ(Robot.RbtPntRel[2].y, 0);
    // This value is beyond a double as well and must have the same effect.
    file.Line(28) = "2 1e999 10 0";
    ASSERT_EQ(Load(dir, file), 0);
    EXPECT_DOUBLE_EQ(Robot.RbtPntRel[2].x, 10);
}

TEST(RobotFile, FillsJointsInTheOrderTheirNumbersSay)
{
    TempDir dir;
    RobotSpec spec;
    ASSERT_EQ(Load(dir, spec.Build()), 0);
    EXPECT_EQ(Robot.nJoints, 2);
    EXPECT_EQ(Robot.nLinks, 3);
    EXPECT_EQ(nMotors, 2);
    EXPECT_STREQ(Robot.RbtName, "Test Arm");
    EXPECT_EQ(Robot.TypeOfJoint[1], 0);
    EXPECT_EQ(Robot.TypeOfJoint[2], 1);
    // Rotary limits and step sizes are converted from degrees to radians; the prismatic joint's
    // values stay in length units.
    EXPECT_FLOAT_EQ(Robot.JointMin[1], -90 * DegToRad);
    EXPECT_FLOAT_EQ(Robot.Steps2Q[1], 0.1f * DegToRad);
    EXPECT_FLOAT_EQ(Robot.JointMax[2], 100);
    EXPECT_FLOAT_EQ(Robot.q0[2], 20) << "a prismatic joint starts at its DH offset";
    EXPECT_FLOAT_EQ(Robot.OffVoltage, 0.5f);
    const std::vector<float> min = {Robot.JointMin[1], Robot.JointMin[2]};

    // Both lists are turned round, so joint 2's lines come first. Storing them by position instead
    // of by number would swap the limits and types.
    std::reverse(spec.joints.begin(), spec.joints.end());
    std::reverse(spec.dh.begin(), spec.dh.end());
    ASSERT_EQ(Load(dir, spec.Build()), 0);
    EXPECT_EQ(Robot.JointMin[1], min[0]);
    EXPECT_EQ(Robot.JointMin[2], min[1]);
    EXPECT_EQ(Robot.TypeOfJoint[2], 1);
}

TEST(RobotFile, AcceptsEightJoints)
{
    RobotSpec spec;
    spec.joints.clear();
    spec.dh.clear();
    for (int i = 1; i <= 8; ++i) {
        spec.joints.push_back(std::to_string(i) + " -90 90 0 0.1 1000 \"ROTARY\"");
        spec.dh.push_back(std::to_string(i) + " 10 0 0 10");
    }
    // Eight joints need nine link counts; zeros are allowed, and the sum must still be the six
    // default points.
    spec.links = {1, 1, 1, 1, 1, 1, 0, 0, 0};
    TempDir dir;
    EXPECT_EQ(Load(dir, spec.Build()), 0);
    EXPECT_EQ(Robot.nJoints, 8);
}

TEST(RobotFile, CountsThreeFiveFourMakeTwelvePoints)
{
    RobotSpec spec;
    spec.links = {3, 5, 4};
    spec.points.clear();
    for (int k = 0; k < 12; ++k) spec.points.push_back(std::to_string(k) + " 1 2 3");
    TempDir dir;
    EXPECT_EQ(Load(dir, spec.Build()), 0);

    spec.points.push_back("12 1 2 3");
    // The excess is known only once the last link count has been added, so the answer is that
    // count's line, 24.
    EXPECT_EQ(Load(dir, spec.Build()), 18 + 3 * 2) << "13 points, only 12 in the links";
}

TEST(RobotFile, BaseSurfaceGivesBaseEdgesAndTwoTriangles)
{
    RobotSpec spec;
    spec.links = {4, 1, 1};
    spec.lines = {};
    spec.surfaces = {"0 1 2 3 -2"};
    TempDir dir;
    ASSERT_EQ(Load(dir, spec.Build()), 0);
    // Points 0 to 3 become 1 to 4 in the lists. Each edge is stored with its end first, followed
    // by the colour code, and the last edge closes the outline from 4 back to 1.
    EXPECT_EQ(Connections(*Robot.BasWireFrame),
              (std::vector<int>{2, 1, -2, 3, 2, -2, 4, 3, -2, 1, 4, -2}));
    EXPECT_EQ(Robot.RbtWireFrame->Length, 0);
    // The quad is split into a fan from its first vertex, 1 2 3 and 1 3 4. Two triangles of three
    // points and a code make the 8 entries.
    EXPECT_EQ(Connections(*Robot.RbtRendSolid), (std::vector<int>{1, 2, 3, -2, 1, 3, 4, -2}));
    EXPECT_EQ(Robot.RbtSolidLength, 8);
    EXPECT_EQ(Robot.BasWireFrame->Vertices, 4);
}

TEST(RobotFile, MovingSurfaceSkipsEdgesAlreadyPresent)
{
    RobotSpec spec;
    // No points belong to the base, so edges go to the moving wireframe, where duplicates are
    // looked for.
    spec.links = {0, 3, 3};
    spec.lines = {"1 0"};  // covers the surface's edge 0-1
    spec.surfaces = {"0 1 2 3 -2", "3 2 4 -1"};
    TempDir dir;
    ASSERT_EQ(Load(dir, spec.Build()), 0);
    // Direction and colour don't matter for a duplicate: the second surface's edge 3-2 is already
    // there as 4, 3 with code -2 and is left out, so that surface adds only two edges.
    EXPECT_EQ(Connections(*Robot.RbtWireFrame),
              (std::vector<int>{2, 1, -1, 3, 2, -2, 4, 3, -2, 1, 4, -2, 5, 3, -1, 4, 5, -1}));
    EXPECT_EQ(Robot.BasWireFrame->Length, 0);
}

TEST(RobotFile, LineFromBaseToMovingPointIsAMovingLine)
{
    TempDir dir;
    ASSERT_EQ(Load(dir, RobotSpec{}.Build()), 0);  // lines 0-1 (base) and 1-3
    EXPECT_EQ(Robot.BasWireFrame->Length, 3 + 9) << "the base line and the base triangle's edges";
    EXPECT_EQ(std::vector<int>(Robot.BasWireFrame->Connect + 1, Robot.BasWireFrame->Connect + 4),
              (std::vector<int>{1, 2, -1}));
    // One moving end is enough to put a line with the moving part, because it has to be redrawn
    // when that end moves. Point 1 belongs to the base and point 3 does not.
    EXPECT_EQ(std::vector<int>(Robot.RbtWireFrame->Connect + 1, Robot.RbtWireFrame->Connect + 4),
              (std::vector<int>{2, 4, -1}));
    EXPECT_EQ(Connections(*Robot.RbtRendLines), (std::vector<int>{2, 4, -1}));
    EXPECT_EQ(Robot.RbtLinesLength, 3);
}

TEST(RobotFile, RefusesConnectionsBeyondTheObjectsCapacity)
{
    TempDir dir;
    RobotSpec spec;
    spec.joints = {"1 -90 90 0 0.1 1000 \"ROTARY\""};
    spec.dh = {"1 100 0 0 50"};
    spec.points = {"0 0 0 0", "1 10 0 0", "2 10 10 0", "3 0 10 0"};
    spec.lines = {};
    spec.colors = {};

    // Moving quads share their edges; each adds 8 solid entries: 63 fit in 511.
    spec.links = {0, 4};
    spec.surfaces.assign(70, "0 1 2 3 -1");
    FileLines file = spec.Build();
    // The search gives an index from 0 for the heading; adding 1 makes it a line number and
    // another 1 moves to the first surface.
    const int firstSurfaceLine =
        int(std::find(file.lines.begin(), file.lines.end(), "Surfaces") - file.lines.begin()) + 2;
    // 63 quads fill 63 * 8 = 504 entries and the 64th would need 512, so its line, 63 after the
    // first, is refused.
    EXPECT_EQ(Load(dir, file), firstSurfaceLine + 63);
    EXPECT_EQ(Robot.ExceededLimit, "The solids hold at most 512 connections.");

    // Base quads add 12 base wireframe entries each, without a duplicate test.
    spec.links = {4, 0};
    // 42 quads take 42 * 12 = 504 entries and the 43rd would reach 516. The line number computed
    // above still holds because the sections before the surfaces keep their length.
    EXPECT_EQ(Load(dir, spec.Build()), firstSurfaceLine + 42);
    EXPECT_EQ(Robot.ExceededLimit, "The base's lines hold at most 512 connections.");

    // Lines between moving points: three entries each, 170 fit.
    spec.links = {0, 4};
    spec.surfaces = {};
    spec.lines.assign(171, "1 2");
    file = spec.Build();
    const int firstLine = int(std::find(file.lines.begin(), file.lines.end(), "Lines") - file.lines.begin()) + 2;
    // 170 lines take 510 entries; the 171st would make 513.
    EXPECT_EQ(Load(dir, file), firstLine + 170);
    EXPECT_EQ(Robot.ExceededLimit, "The robot's lines hold at most 512 connections.");
    spec.lines.resize(170);
    EXPECT_EQ(Load(dir, spec.Build()), 0);
    EXPECT_EQ(Robot.ExceededLimit, "") << "a file that loads leaves no limit behind";
}

TEST(RobotFile, SolidsBeyondTheDrawingsBoundsAreRefusedAtTheSurfacesCount)
{
    // Two sets of crossing triangles, each drawn within the bounds alone; the
    // second, on a prismatic link 5000 below, meets the first only in the pose
    // the robot is first drawn in (q0 = d = 5000).
    TempDir dir;
    RobotSpec spec;
    spec.joints = {"1 0 6000 0 0.5 500 \"PRISMATIC\""};
    spec.dh = {"1 5000 0 0 0"};
    spec.points.clear();
    spec.lines.clear();
    spec.surfaces.clear();
    AppendTriangles(spec.points, spec.surfaces, CrossingScene(12, 5));
    // The second set's points are numbered from 36, after the 36 points of the first twelve
    // triangles, and lie 5000 lower. The joint's offset of 5000 lifts them back to the first set's
    // height.
    AppendTriangles(spec.points, spec.surfaces, CrossingScene(12, 6), 36, -5000);
    spec.links = {36, 36};
    // The conflict comes from the surfaces together and not from one of them, so the answer is the
    // line with their count.
    EXPECT_EQ(Load(dir, spec.Build()), 7);
    EXPECT_EQ(Robot.ExceededLimit, "Solid drawing cuts the 24 triangles into at most 1536 pieces (64 for each).");

    // Without the offset the second set stays 5000 below, and the same triangles load.
    spec.dh = {"1 0 0 0 0"};
    EXPECT_EQ(Load(dir, spec.Build()), 0) << "the two sets apart";
    EXPECT_EQ(Robot.ExceededLimit, "");
}

TEST(RobotFile, BuiltInNameOverridesTheGripperJoint)
{
    RobotSpec spec;
    // This name makes the loader add a sixth motor with its own type, limits, step and speed,
    // although the file describes five joints.
    spec.name = "QUORVEL Educational Robot";
    spec.joints.clear();
    spec.dh.clear();
    for (int i = 1; i <= 5; ++i) {
        spec.joints.push_back(std::to_string(i) + " -90 90 0 0.1 1000 \"ROTARY\"");
        spec.dh.push_back(std::to_string(i) + " 10 0 0 10");
    }
    spec.links = {1, 1, 1, 1, 1, 1};
    TempDir dir;
    ASSERT_EQ(Load(dir, spec.Build()), 0);
    // nMotors therefore exceeds the file's joint count here, so code that loops over motors must
    // not take the two as equal.
    EXPECT_EQ(nMotors, 6);
    EXPECT_EQ(Robot.TypeOfJoint[6], 1);
    EXPECT_FLOAT_EQ(Robot.JointMin[6], -15);
    EXPECT_FLOAT_EQ(Robot.JointMax[6], 50);
    EXPECT_FLOAT_EQ(Robot.Steps2Q[6], 0.007353f);
    EXPECT_FLOAT_EQ(Robot.MaxRate[6], 2000);
    // The added joint starts at its upper limit, not at a DH offset, as the file has no sixth DH
    // line.
    EXPECT_FLOAT_EQ(Robot.q0[6], 50);
}

TEST(RobotFile, SampleRobotsLoad)
{
    EXPECT_EQ(Robot.OpenRobot("assets/robots/quorvel.rbt"), 0);
    EXPECT_TRUE(Robot.IsQuorvel());
    EXPECT_EQ(Robot.nPoints, 92);
    // The second load must clear what the first set, including the recognised name and the larger
    // motor count.
    EXPECT_EQ(Robot.OpenRobot("assets/robots/scara.rbt"), 0);
    EXPECT_FALSE(Robot.IsQuorvel());
    EXPECT_EQ(nMotors, 3);
}
