/*
 * Loads sceneries into the global Robot and checks what the merge leaves behind. The fixture opens
 * a small robot and copies its two drawing lists; the tests then write scenery files to a
 * temporary directory and open them on top of that robot. OpenScene answers 0 for success, the
 * number of the refused line, or -1 for a file that does not exist, while ExceededLimit holds the
 * text of a broken capacity. A merged list should be the robot's saved copy followed by the
 * scenery's shifted entries, so the copies must be taken before a scenery is loaded.
 */
#include "model_files.h"
#include "robot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Scenery : public ::testing::Test {
protected:
    // A robot with 3 colours, 6 points and one moving line.
    void SetUp() override
    {
        RobotSpec robot;
        robot.colors = {"1 1 1", "2 2 2", "3 3 3"};
        ASSERT_EQ(Robot.OpenRobot(dir.Write("r.rbt", robot.Build().Text()).c_str()), 0);
        robotLines = Connections(*Robot.RbtRendLines);
        robotSolid = Connections(*Robot.RbtRendSolid);
    }

    int Load(const FileLines& file) { return Robot.OpenScene(dir.Write("s.scn", file.Text()).c_str()); }

    static std::vector<int> Connections(const TThreeD& obj)
    {
        // Slot 0 of Connect is not part of the list: Length counts entries from slot 1, so the
        // copy runs up to and including slot Length.
        return std::vector<int>(obj.Connect + 1, obj.Connect + 1 + obj.Length);
    }

    TempDir dir;
    std::vector<int> robotLines, robotSolid;
};

struct LineCase {
    const char* what;
    int line;
    std::string content;
    int expected;
    // The capacity the message names, when the line goes beyond one.
    std::string limit = "";
};

}  // namespace

// A scenery numbers its points from 0, so with P = 4 points the number 4 is the first one out of
// range. The robot already holds 3 colours: 97 more make 100, one over the shared 99, and code -97
// asks for that same entry 100.
TEST_F(Scenery, AnswersEachBadLineWithItsNumber)
{
    // Points on 9-12, line 14, surface 16, colour 18.
    const std::vector<LineCase> cases = {
        {"no points", 4, "Points : 0", 4},
        {"200 points", 4, "Points : 200", 4, "A file has at most 199 points."},
        {"negative lines", 5, "Lines : -1", 5},
        {"200 surfaces", 6, "Surfaces : 200", 6, "A file has at most 199 surfaces."},
        {"colours beyond the shared palette", 7, "Colors : 97", 7,
         "The robot and the scenery have at most 99 colours together."},
        {"point number P", 9, "4 0 0 0", 9},
        {"line end P", 14, "0 4", 14},
        {"surface vertex P", 16, "0 1 4 -1", 16},
        {"surface without code", 16, "0 1 2", 16},
        {"code beyond the shared palette", 16, "0 1 2 -97", 16},
        {"name of 5000 characters", 3, "Name : \"" + std::string(5000, 's') + "\"", 3},
    };
    // The file is built anew for each case, so only one line is wrong. Cases with an empty limit
    // follow cases that set one, which shows that a load clears the old message.
    for (const LineCase& c : cases) {
        FileLines file = ScenerySpec{}.Build();
        file.Line(c.line) = c.content;
        EXPECT_EQ(Load(file), c.expected) << c.what;
        EXPECT_EQ(Robot.ExceededLimit, c.limit) << c.what;
    }
    // The last line needed is 18. A file cut after 17 lines must therefore answer 18 or more, and
    // an empty one at least 1; 0 would mean success.
    for (std::size_t kept = 0; kept < 18; ++kept) {
        FileLines whole = ScenerySpec{}.Build();
        whole.lines.resize(kept);
        EXPECT_GT(Load(whole), int(kept)) << kept << " lines kept";
    }
    EXPECT_EQ(Robot.OpenScene((dir.Path() + "/none.scn").c_str()), -1);
}

TEST_F(Scenery, AcceptsTheMostPoints)
{
    ScenerySpec spec;
    spec.points.clear();
    // The points differ in number but share one position, which is no error. One point more is
    // refused, as the bad-line cases show.
    for (int k = 0; k < 199; ++k) spec.points.push_back(std::to_string(k) + " 1 2 3");
    EXPECT_EQ(Load(spec.Build()), 0);
    EXPECT_EQ(Robot.RbtRendSolid->Vertices, 6 + 199);
}

TEST_F(Scenery, MergesAfterTheRobotsVerticesAndColours)
{
    ASSERT_EQ(Load(ScenerySpec{}.Build()), 0);
    EXPECT_EQ(Robot.ScnWireFrame->Vertices, 4);
    EXPECT_EQ(Robot.RbtRendLines->Vertices, 10);
    EXPECT_EQ(Robot.RbtRendSolid->NumColors, 4);
    EXPECT_EQ(Robot.RbtRendSolid->ColorPal[4].g, 20);
    // Point number 2 of the scenery is its third, and the robot's 6 vertices come first, so it
    // lands in slot 9.
    EXPECT_DOUBLE_EQ(Robot.RbtRendSolid->Points[6 + 3].x, 100);

    std::vector<int> lines = robotLines;
    lines.insert(lines.end(), {7, 9, -1});
    EXPECT_EQ(Connections(*Robot.RbtRendLines), lines);
    // Colour code -1 of the scenery is palette entry 3 + 1.
    std::vector<int> solid = robotSolid;
    // The quad becomes two triangles that share its first corner: 7 8 9 and 7 9 10.
    solid.insert(solid.end(), {7, 8, 9, -4, 7, 9, 10, -4});
    EXPECT_EQ(Connections(*Robot.RbtRendSolid), solid);
    // The scenery's own wireframe keeps the numbers 1 to 4 unshifted: first the line, then the
    // quad's four edges, each as two points and -1.
    EXPECT_EQ(Connections(*Robot.ScnWireFrame),
              (std::vector<int>{1, 3, -1, 2, 1, -1, 3, 2, -1, 4, 3, -1, 1, 4, -1}));
}

TEST_F(Scenery, SecondSceneryReplacesTheFirstAndEraseRestoresTheRobot)
{
    ASSERT_EQ(Load(ScenerySpec{}.Build()), 0);
    ScenerySpec other;
    other.points = {"0 5 5 5", "1 6 6 6", "2 7 7 7"};
    other.lines = {};
    other.surfaces = {"0 1 2 -1"};
    ASSERT_EQ(Load(other.Build()), 0);
    std::vector<int> solid = robotSolid;
    // The code is -4 again and not -5, so the first scenery's colour has left the palette before
    // the second is merged.
    solid.insert(solid.end(), {7, 8, 9, -4});
    EXPECT_EQ(Connections(*Robot.RbtRendSolid), solid);
    EXPECT_EQ(Connections(*Robot.RbtRendLines), robotLines);

    Robot.EraseScene();
    EXPECT_EQ(Connections(*Robot.RbtRendSolid), robotSolid);
    EXPECT_EQ(Connections(*Robot.RbtRendLines), robotLines);
    EXPECT_EQ(Robot.RbtRendSolid->Vertices, 6);
    EXPECT_EQ(Robot.RbtRendSolid->NumColors, 3);
}

TEST_F(Scenery, RefusesMergedListsBeyondCapacity)
{
    // Each quad adds 12 entries to the scenery wireframe, which has no
    // duplicate test: 42 fit in 511.
    ScenerySpec spec;
    spec.lines = {};
    spec.surfaces.assign(100, "0 1 2 3 -1");
    FileLines file = spec.Build();
    const int firstSurface = 15;  // no lines: two free lines after the points
    ASSERT_EQ(file.Line(firstSurface - 1), "Surfaces");
    // 42 quads take 504 entries and the 43rd would need 516, so the answer is the line of the 43rd
    // surface, 15 + 42 = 57.
    EXPECT_EQ(Load(file), firstSurface + 42);
    EXPECT_EQ(Robot.ExceededLimit, "The scenery's lines hold at most 512 connections.");

    // The scenery's triangles follow the robot's in one solid, 4 entries
    // each: a robot of 120 moving triangles leaves room for 7.
    RobotSpec robot;
    robot.links = {0, 3, 3};
    robot.surfaces.assign(120, "0 1 2 -1");
    ASSERT_EQ(Robot.OpenRobot(dir.Write("big.rbt", robot.Build().Text()).c_str()), 0);
    spec.surfaces.assign(8, "0 1 2 -1");
    // The robot's triangles take 480 entries and seven more make 508. The eighth would reach 512,
    // past the last usable slot 511, so its line, 22, is the answer.
    EXPECT_EQ(Load(spec.Build()), firstSurface + 7);
    EXPECT_EQ(Robot.ExceededLimit, "The robot's and the scenery's solids together hold at most 512 connections.");
}

TEST_F(Scenery, SolidsBeyondTheDrawingsBoundsAreRefusedAndTheRobotStaysAlone)
{
    ScenerySpec spec;
    spec.points.clear();
    spec.lines.clear();
    spec.surfaces.clear();
    AppendTriangles(spec.points, spec.surfaces, CrossingScene(30, 4));
    EXPECT_EQ(Load(spec.Build()), 6);
    EXPECT_EQ(Robot.ExceededLimit, "Solid drawing cuts the 32 triangles into at most 2048 pieces (64 for each).");
    EXPECT_EQ(Connections(*Robot.RbtRendSolid), robotSolid);
    EXPECT_EQ(Connections(*Robot.RbtRendLines), robotLines);

    ASSERT_EQ(Load(ScenerySpec{}.Build()), 0);
    EXPECT_EQ(Robot.ExceededLimit, "");
}
