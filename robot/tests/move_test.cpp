/*
 * Compiles short move texts against a small robot and compares the returned number, and the phases
 * left in the global Move, with values worked out by hand. The robot has to be loaded first,
 * because joint values become motor steps and limits are checked with what Robot holds. OpenMove
 * answers 0 on success, the number of the line it refuses, or -1 when the file is missing.
 * Phase[0] holds the starting targets and the compiled statements follow from Phase[1]. Robot and
 * Move outlive a test, so each test compiles its own move before reading them.
 */
#include "model_files.h"
#include "move.h"
#include "robot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Five motors: rotary joints 1, 2, 4, 5 (0.01 degrees a step; joint 1 up to
// 5000 steps a second, the others 3000), prismatic joint 3 (0.5 a step,
// limits 0..100, starting at 20, 1000 steps a second).
class MoveFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        RobotSpec spec;
        // A RobotSpec comes filled with a two-joint robot, so its joint and DH lists are emptied
        // before five new entries go in.
        spec.joints.clear();
        spec.dh.clear();
        for (int i = 1; i <= 5; ++i) {
            spec.joints.push_back(i == 3   ? "3 0 100 0 0.5 1000 \"PRISMATIC\""
                                  : i == 1 ? "1 -90 90 0 0.01 5000 \"ROTARY\""
                                           : std::to_string(i) + " -90 90 0 0.01 3000 \"ROTARY\"");
            // The 20 in joint 3's DH line is its starting offset: at 0.5 a step it puts motor 3 at
            // step 40 when a move begins.
            spec.dh.push_back(std::to_string(i) + (i == 3 ? " 20 0 0 0" : " 0 0 0 10"));
        }
        // One count for the base and one for each of the five joints; they must add up to the six
        // points the default spec brings.
        spec.links = {1, 1, 1, 1, 1, 1};
        ASSERT_EQ(Robot.OpenRobot(dir.Write("r.rbt", spec.Build().Text()).c_str()), 0);
        ASSERT_EQ(nMotors, 5);
    }

    // Compiles a move whose statements follow a start line (line 2).
    int Compile(const std::string& statements, const std::string& header = "A move\nStart:\n")
    {
        return Move.OpenMove(dir.Write("m.mov", header + statements).c_str());
    }

    TempDir dir;
};

}  // namespace

TEST_F(MoveFile, PrismaticJointMoveAddsStepsAtAQuantisedSpeed)
{
    // 10 units at 0.5 a step are 20 steps, so the target goes from 40 to 60. A speed of 100 steps
    // a second becomes a period of 2000 / 100 = 20 ticks, and 20 steps then take 0.2 s.
    ASSERT_EQ(Compile("MOVE JOINT 3,10,100,0\nEND\n"), 0);
    ASSERT_EQ(Move.Phases, 1);
    const PHASESTRUCT& p = Move.Phase[1];
    EXPECT_EQ(Move.Phase[0].Target[3], 40) << "20 length units from the start";
    EXPECT_EQ(p.Target[3], 60);
    EXPECT_EQ(p.PulsFreq[3], 20);
    EXPECT_FLOAT_EQ(p.EndTime - p.StartTime, 0.2f);
    for (int i : {1, 2, 4, 5}) {
        EXPECT_EQ(p.PulsFreq[i], IdlePeriod) << "motor " << i << " not named";
        EXPECT_EQ(p.Target[i], Move.Phase[0].Target[i]);
    }
}

TEST_F(MoveFile, SpeedIsQuantisedToWholeTicks)
{
    // 2000 / 300 is 6.67 ticks, rounded to 7. The phase's time follows from the rounded period, so
    // 2000 steps take 7 s and not the 6.67 s the requested speed would give.
    ASSERT_EQ(Compile("MOVE MOTOR 1,2000,300,0\nEND\n"), 0);
    EXPECT_EQ(Move.Phase[1].PulsFreq[1], 7);
    EXPECT_NEAR(Move.FullTime, 2000 / (2000.0 / 7), 1e-4) << "285.714 steps a second";
}

TEST_F(MoveFile, EveryStatementForm)
{
    const std::string move =
        "% one of each\n"
        "move joint 1,10,1000,0\n"          // +1000 steps
        "MOVE MOTOR 2,-500,1000,0\n"
        "SET JOINT 3,30,1000,0\n"           // 30 from zero 0: 60 steps
        "SET MOTOR 4,123,1000,0\n"
        "MOVE JOINTS 1,1,1,1,1,1, 1000,1000,1000,1000,1000,1000, 0\n"
        "MOVE MOTORS 1,2,3,4,5,6, 1000,1000,1000,1000,1000,1000, 0\n"
        "SET JOINTS 0,0,0,0,0,0, 1000,1000,1000,1000,1000,1000, 0\n"
        "SET MOTORS 5,6,7,8,9,10, 1000,1000,1000,1000,1000,1000, 0\n"
        "GOTO START 1000,0\n"
        "END.\n";
    ASSERT_EQ(Compile(move), 0);
    // The comment line makes no phase, nor does END, which leaves nine for the nine motions.
    ASSERT_EQ(Move.Phases, 9);
    auto target = [](int phase, int motor) { return Move.Phase[phase].Target[motor]; };
    // Degrees and steps of a degree are both rounded to floats: about 1000.
    const int tenDegrees = Robot.JointToSteps(1, 10 * DegToRad);
    const int oneDegree = Robot.JointToSteps(1, DegToRad);
    EXPECT_NEAR(tenDegrees, 1000, 1);
    EXPECT_EQ(target(1, 1), tenDegrees);
    EXPECT_EQ(target(2, 2), -500);
    EXPECT_EQ(target(3, 3), 60);
    EXPECT_EQ(target(4, 4), 123);
    // Phase 5 moves joint 3 by 1 unit, which is 2 steps, on top of the 60 set in phase 3. Targets
    // a statement does not name carry over from phase to phase.
    EXPECT_EQ(target(5, 3), 62);
    EXPECT_EQ(target(5, 1), tenDegrees + oneDegree);
    EXPECT_EQ(target(6, 5), oneDegree + 5);
    EXPECT_EQ(target(7, 2), 0);
    EXPECT_EQ(target(8, 5), 9);
    // GOTO START brings each motor back to its Phase[0] target, which for motor 3 is 40 and not
    // zero.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(target(9, i), target(0, i)) << i;
    EXPECT_EQ(Move.Phase[6].PulsFreq[5], 2) << "every motor of a multi-motor statement moves";
}

TEST_F(MoveFile, PausesComeBeforeTheirPhase)
{
    // 5000 steps at 1000 a second end at 5 s; the second statement's pause of 2 s then delays its
    // start to 7 s.
    ASSERT_EQ(Compile("MOVE MOTOR 1,5000,1000,0\nMOVE MOTOR 1,-10,1000,2\nEND\n"), 0);
    EXPECT_FLOAT_EQ(Move.Phase[1].EndTime, 5);
    EXPECT_FLOAT_EQ(Move.Phase[2].StartTime, 7);
}

TEST_F(MoveFile, TargetsMayPassALimitByNinetySteps)
{
    // Joint 3 ends at 100 length units = 200 steps, and starts at 0.
    EXPECT_EQ(Compile("SET MOTOR 3,290,1000,0\nEND\n"), 0);
    // The upper bound is 200 + 90 = 290 steps, so 291 is the first target refused.
    EXPECT_EQ(Compile("SET MOTOR 3,291,1000,0\nEND\n"), 3);
    EXPECT_EQ(Compile("SET MOTOR 3,-90,1000,0\nEND\n"), 0);
    EXPECT_EQ(Compile("SET MOTOR 3,-91,1000,0\nEND\n"), 3);
}

TEST_F(MoveFile, AnswersEachBadLineWithItsNumber)
{
    struct Case {
        const char* what;
        std::string statements;
        int expected;
    };
    // Periods round to the nearest tick: 2000 / 3999 is just above 0.5 and gives 1, while 2000 /
    // 4001 gives 0 and is refused. In the joint limit case two moves of 45 degrees reach 90
    // exactly, and the next 2 degrees are 200 steps more, beyond the 90 steps of tolerance. A
    // missing END is reported on the line after the last statement.
    const std::vector<Case> cases = {
        {"unknown keyword", "MOVE ARM 1,1,1,0\nEND\n", 3},
        {"empty line", "MOVE JOINT 1,1,100,0\n\nEND\n", 4},
        {"joint 0", "MOVE JOINT 0,1,100,0\nEND\n", 3},
        {"joint above nMotors", "MOVE JOINT 6,1,100,0\nEND\n", 3},
        {"speed 0", "MOVE JOINT 1,1,0,0\nEND\n", 3},
        {"speed above MaxRate", "MOVE JOINT 2,1,3001,0\nEND\n", 3},
        {"negative pause", "MOVE JOINT 1,1,100,-1\nEND\n", 3},
        {"period of 0 ticks", "MOVE JOINT 1,1,3999,0\nMOVE JOINT 1,1,4001,0\nEND\n", 4},
        {"period beyond an idle motor's", "MOVE JOINT 1,1,0.07,0\nMOVE JOINT 1,1,0.06,0\nEND\n", 4},
        {"multi-motor speed 0", "MOVE MOTORS 1,1,1,1,1,1, 100,100,100,100,0,100, 0\nEND\n", 3},
        {"sixth speed is not checked", "SET MOTORS 0,0,40,0,0,0, 100,100,100,100,100,0, 0\nEND\n", 0},
        {"GOTO START above a MaxRate", "GOTO START 1001,0\nEND\n", 3},
        {"blank before a comma", "MOVE JOINT 1 ,1,100,0\nEND\n", 3},
        {"blank after a comma", "MOVE JOINT 1, 1, 100, 0 trailing words\nEND\n", 0},
        {"no END", "MOVE JOINT 1,1,100,0\n", 4},
        {"no END nor newline", "MOVE JOINT 1,1,100,0", 4},
        {"comment then statement", "%x\nMOVE JOINT 1,1,100,0\nENDE\n", 0},
        {"joint limit", "MOVE JOINT 1,45,100,0\nMOVE JOINT 1,45,100,0\nMOVE JOINT 1,2,100,0\nEND\n", 5},
    };
    for (const Case& c : cases) EXPECT_EQ(Compile(c.statements), c.expected) << c.what;
}

TEST_F(MoveFile, RefusesTheHundredAndFirstMotion)
{
    std::string statements;
    for (int i = 0; i < 100; ++i) statements += i % 2 ? "MOVE MOTOR 1,-1,100,0\n" : "MOVE MOTOR 1,1,100,0\n";
    EXPECT_EQ(Compile(statements + "END\n"), 0);
    EXPECT_EQ(Move.Phases, 100);
    EXPECT_EQ(Compile(statements + "MOVE MOTOR 1,1,100,0\nEND\n"), 103);
}

TEST_F(MoveFile, FindsTheStartLine)
{
    EXPECT_EQ(Compile("END\n", "title\n\n  start: here\n"), 0) << "an empty line before it";
    EXPECT_EQ(Compile("END\n", "Star\nSTART:\n"), 0);
    EXPECT_EQ(Compile("MOVE ARM\n", std::string(5000, '-') + "\n\nStart:\n"), 4);
    EXPECT_EQ(Compile("", "no start line\n\n"), 3) << "end of file before the start line";
    EXPECT_EQ(Compile("", ""), 1);
    EXPECT_EQ(Move.OpenMove((dir.Path() + "/none.mov").c_str()), -1);
}

TEST_F(MoveFile, PositionAtATime)
{
    // Phase 1 runs from 1 s to 2 s after its pause, phase 2 from 2 s to 3 s. Motor 2 needs only
    // 0.5 s for its 50 steps and then holds its target while motor 1 goes on.
    ASSERT_EQ(Compile("MOVE MOTOR 1,1000,1000,1\nMOVE MOTORS 100,-50,0,0,0,0, 100,100,100,100,100,100, 0\nEND\n"),
              0);
    const float zero = Robot.StepsToJoint(1, 0);
    Move.CalculatePosition(1.0f);
    EXPECT_EQ(Robot.aq[1], zero) << "at a phase's start: the previous target";
    Move.CalculatePosition(1.5f);
    EXPECT_FLOAT_EQ(Robot.aq[1], Robot.StepsToJoint(1, 500));
    Move.CalculatePosition(2.5f);  // 0.5 s into phase 2 at 100 steps/s
    EXPECT_FLOAT_EQ(Robot.aq[1], Robot.StepsToJoint(1, 1050));
    EXPECT_FLOAT_EQ(Robot.aq[2], Robot.StepsToJoint(2, -50)) << "motor 2 already there";
    // A time past the end of the move gives the last target, 1000 + 100 steps.
    Move.CalculatePosition(100);
    EXPECT_FLOAT_EQ(Robot.aq[1], Robot.StepsToJoint(1, 1100));
}

TEST_F(MoveFile, SampleMovesCompile)
{
    ASSERT_EQ(Robot.OpenRobot("assets/robots/quorvel.rbt"), 0);
    for (const char* move : {"assets/moves/demo.mov", "assets/moves/pauses.mov", "assets/moves/limits.mov"})
        EXPECT_EQ(Move.OpenMove(move), 0) << move;
    // The robot is changed before its move is opened, since a move is compiled for the robot
    // loaded at that moment.
    ASSERT_EQ(Robot.OpenRobot("assets/robots/scara.rbt"), 0);
    EXPECT_EQ(Move.OpenMove("assets/moves/scara.mov"), 0);
}
