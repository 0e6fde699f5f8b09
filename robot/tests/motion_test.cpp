// Executing moves on the simulated card, on virtual time.
#include "alerts.h"
#include "card_io.h"
#include "event_pump.h"
#include "hardware.h"
#include "model_files.h"
#include "motion.h"
#include "motion_clock.h"
#include "move.h"
#include "recording_canvas.h"
#include "robot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

class Messages : public Alerts {
public:
    void exclamation(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// The sample card configuration, a simulated card behind it and virtual time.
class Motion : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_motion_clock(&clock);
        set_alerts(&messages);
        ASSERT_EQ(LoadIOData("assets/IOCARD.CFG"), 0);
        AttachCard(&card);
        Display = MotionDisplay{};
        Mode = RealRobot;
        KeySpeed = 500;
    }
    void TearDown() override
    {
        StopRequested = false;
        AttachCard(nullptr);
        set_motion_clock(nullptr);
        set_alerts(nullptr);
        Display = MotionDisplay{};
        Mode = VirtualRobot;
    }

    void LoadRobot(const char* path)
    {
        ASSERT_EQ(Robot.OpenRobot(path), 0);
        Robot.Defined = 1;
        Robot.PositionVerified = 0;
        for (int m = 0; m < MotorSlots; ++m) MotorState[m] = OldMotorState[m] = NoSwitch;
    }
    // The arm with a true position the program does not know.
    void Connect(const std::vector<std::int32_t>& start = {})
    {
        card.set_config(SimulatedArm(start));
    }
    // The program's count agrees with the arm.
    void Verified(int motor, std::int32_t steps)
    {
        card.set_steps(motor, steps);
        Robot.qSteps[motor] = steps;
        Robot.PositionVerified = 1;
    }
    std::int32_t Steps(int motor, float joint) const
    {
        return Robot.JointToSteps(std::uint8_t(motor), joint);
    }
    // Executes one phase: motor → {target, period}; the others stay put.
    void RunPhase(const std::map<int, std::pair<std::int32_t, std::uint16_t>>& motors, float pause = 0)
    {
        MoveClass move;
        move.NewPhase();
        move.Phase[1].StartTime = pause;
        for (int m = 1; m <= nMotors; ++m) move.Phase[1].Target[m] = Robot.qSteps[m];
        for (const auto& [m, goal] : motors) {
            move.Phase[1].Target[m] = goal.first;
            move.Phase[1].PulsFreq[m] = goal.second;
        }
        move.Execute();
    }

    VirtualMotionClock clock;
    SimulatedCard card;
    Messages messages;
    TempDir dir;
};

// A window system that notes when it is served and asks to stop at a given
// serving (0: never).
class StopAt : public EventPump {
public:
    explicit StopAt(int serving = 0) : stop_at(serving) { set_event_pump(this); }
    ~StopAt() override { set_event_pump(nullptr); }
    void serve() override
    {
        times.push_back(motion_clock().now_ns());
        if (int(times.size()) != stop_at) return;
        StopRequested = true;
        if (stopping) stopping();
    }
    int stop_at;
    std::function<void()> stopping;
    std::vector<std::int64_t> times;
};

// Two joints: joint 1 starts at its maximum (90 degrees), joint 2 at its
// minimum (0); 0.1 degree and 0.5 a step.
std::string LimitArm()
{
    RobotSpec spec;
    spec.dh = {"1 100 0 90 50", "2 0 0 0 0"};
    return spec.Build().Text();
}

}  // namespace

TEST_F(Motion, HomingRunsEachJointIntoTheSwitchOnTheWayToItsInitialPosition)
{
    struct Case {
        const char* what;
        std::string robot;
        std::vector<std::int32_t> start;
        // Where each motor stops, from the limits: 'u' upper, 'l' lower, 'r' initial position.
        std::string ends;
    };
    const std::vector<Case> cases = {
        {"q0 at the maximum, q0 at the minimum", dir.Write("limits.rbt", LimitArm()), {-300, 60}, "ul"},
        {"the same from the other ends", dir.Write("limits.rbt", LimitArm()), {899, 1}, "ul"},
        {"the sample arm: upper switches, the reference switch of motor 5",
         "assets/robots/quorvel.rbt", {1000, 500, 4000, 9000, -3000, 3000}, "uuuuru"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadRobot(c.robot.c_str());
        Connect(c.start);
        // Where homing left the motors, taken when the run to the initial
        // position begins.
        std::vector<MotionLeg> legs;
        std::vector<std::int32_t> homed, arm;
        Display.leg_started = [&](MotionLeg leg) {
            legs.push_back(leg);
            for (int m = 1; m <= nMotors; ++m) {
                homed.push_back(Robot.qSteps[m]);
                arm.push_back(card.steps(m));
            }
        };
        TakeInitialPosition();
        EXPECT_EQ(Robot.PositionVerified, 1);
        ASSERT_EQ(legs, (std::vector<MotionLeg>{MotionLeg::Homing, MotionLeg::InitialPosition}));
        for (int m = 1; m <= nMotors; ++m) {
            const char end = c.ends[std::size_t(m - 1)];
            const std::int32_t expected = end == 'u' ? Steps(m, Robot.JointMax[m])
                                          : end == 'l' ? Steps(m, Robot.JointMin[m])
                                                       : Steps(m, Robot.q0[m]);
            const std::size_t i = std::size_t(nMotors + m - 1);
            EXPECT_EQ(homed[i], expected) << "motor " << m;
            EXPECT_EQ(arm[i], expected) << "the arm, motor " << m;
            // Then on to the initial position.
            EXPECT_EQ(Robot.qSteps[m], Steps(m, Robot.q0[m])) << "motor " << m;
            EXPECT_EQ(card.steps(m), Robot.qSteps[m]) << "the arm, motor " << m;
        }
        // Now known: the next run goes straight to the initial position.
        legs.clear();
        TakeInitialPosition();
        EXPECT_EQ(legs, std::vector<MotionLeg>{MotionLeg::InitialPosition});
    }
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(Motion, HomingActsOnASwitchAlreadyPressed)
{
    LoadRobot(dir.Write("limits.rbt", LimitArm()).c_str());
    Connect({900, 0});
    MotorState[1] = OldMotorState[1] = AtUpperLimit;  // left from an earlier run
    const std::int32_t upper = Steps(1, Robot.JointMax[1]);
    card.set_steps(1, upper);
    TakeInitialPosition();
    EXPECT_EQ(Robot.qSteps[1], upper);
    EXPECT_EQ(card.steps(1), upper) << "did not run into the mechanical stop";
}

TEST_F(Motion, MotorFourStopsAndIsRecalibratedAtItsFixedLowerLimit)
{
    LoadRobot("assets/robots/quorvel.rbt");
    Connect();
    Robot.PositionVerified = 1;
    Robot.qSteps[4] = -7000;
    RunPhase({{4, {-8000, 2}}});
    EXPECT_EQ(Robot.qSteps[4], Steps(4, Robot.JointMin[4]));
    EXPECT_EQ(card.steps_taken(4), 210) << "stopped where the count reached -7210";
    EXPECT_EQ(MotorState[4], AtLowerLimit);
    EXPECT_EQ(ActiveMotors, 0);
}

TEST_F(Motion, AManualStepStopsAtTheJointLimit)
{
    struct Case {
        std::int16_t mode;
        int motor;  // 2 does not convert back exactly: the virtual mode uses 1
        std::uint16_t up;
        std::int32_t from;  // steps from the limit
    };
    LoadRobot("assets/robots/quorvel.rbt");
    Connect();
    for (const Case c : {Case{1, 2, 1, -20}, Case{0, 1, 1, -20}, Case{1, 2, 0, 30}, Case{0, 1, 0, 30}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " up " << c.up);
        Mode = c.mode;
        const int m = c.motor;
        const std::int32_t limit = Steps(m, c.up ? Robot.JointMax[m] : Robot.JointMin[m]);
        Verified(m, limit + c.from);
        Robot.vq[m] = Robot.StepsToJoint(std::uint8_t(m), limit + c.from);
        ManuallyMoveMotor(std::uint16_t(m), c.up);
        if (c.mode == 1) {
            EXPECT_EQ(Robot.qSteps[m], limit);
            EXPECT_EQ(card.steps(m), limit);
        } else {
            EXPECT_EQ(Steps(m, Robot.vq[m]), limit);
        }
    }
    ManuallyMoveMotor(7, 1);  // no such motor
    Mode = RealRobot;
    Robot.PositionVerified = 0;
    const std::int32_t before = Robot.qSteps[1];
    ManuallyMoveMotor(1, 1);
    EXPECT_EQ(Robot.qSteps[1], before);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "The real robot's position is unknown\nUnable to command any real movement");
}

TEST_F(Motion, EachMotorOfAPhaseStopsAtItsOwnTarget)
{
    LoadRobot("assets/robots/quorvel.rbt");
    Connect();
    for (int m = 1; m <= 6; ++m) Verified(m, card.steps(m));
    const std::int32_t one = Robot.qSteps[1], three = Robot.qSteps[3], five = Robot.qSteps[5];
    std::vector<std::pair<std::int64_t, std::int64_t>> phases;  // passes, virtual ns at the end
    Display.phase_done = [&](int, std::int64_t passes, double) { phases.push_back({passes, clock.now_ns()}); };
    // 100 steps at period 2 and 300 steps down at period 5; motor 5 is already there.
    RunPhase({{1, {one + 100, 2}}, {3, {three - 300, 5}}, {5, {five, 4}}, {6, {Robot.qSteps[6] + 50, IdlePeriod}}});
    EXPECT_EQ(Robot.qSteps[1], one + 100);
    EXPECT_EQ(Robot.qSteps[3], three - 300);
    EXPECT_EQ(Robot.qSteps[6], card.steps(6));
    EXPECT_EQ(card.steps(1), one + 100);
    EXPECT_EQ(card.steps(3), three - 300);
    EXPECT_EQ(card.steps_taken(5), 0) << "a motor at its target stays idle";
    EXPECT_EQ(card.steps_taken(6), 0) << "a motor without a period stays idle";
    ASSERT_EQ(phases.size(), 1u);
    EXPECT_EQ(phases[0].first, 299 * 5 + 1) << "the slowest motor's passes";

    // The next phase starts after its pause, its passes 0.5 ms apart.
    const std::int64_t before = phases[0].second;
    RunPhase({{1, {one, 2}}}, 0.25f);
    ASSERT_EQ(phases.size(), 2u);
    EXPECT_EQ(phases[1].first, 99 * 2 + 1);
    EXPECT_NEAR(double(phases[1].second - before), 0.25e9 + 198 * 0.5e6, 0.6e6);
}

TEST_F(Motion, ALatePassDoesNotHurryThePassesAfterIt)
{
    // Virtual time that jumps 3 ms once, as when the machine is busy.
    class LateClock : public MotionClock {
    public:
        std::int64_t now_ns() override { return now; }
        void wait_until(std::int64_t deadline) override
        {
            if (deadline > now) now = deadline;
            if (++waits == 10) now += 3'000'000;
            starts.push_back(now);
        }
        void sleep_until(std::int64_t deadline) override { wait_until(deadline); }
        std::int64_t now = 0;
        int waits = 0;
        std::vector<std::int64_t> starts;
    } late;
    set_motion_clock(&late);
    LoadRobot("assets/robots/quorvel.rbt");
    Connect();
    Verified(1, 0);
    RunPhase({{1, {50, 1}}});
    ASSERT_EQ(late.starts.size(), 50u);
    for (std::size_t i = 1; i < late.starts.size(); ++i) {
        const std::int64_t gap = late.starts[i] - late.starts[i - 1];
        EXPECT_EQ(gap, i == 9 ? 3'500'000 : 500'000) << "pass " << i;
    }
}

TEST_F(Motion, LongRunsServeTheWindowSystemAndShowProgressFiftyTimesASecond)
{
    LoadRobot("assets/robots/quorvel.rbt");
    Connect();
    for (int m = 1; m <= 6; ++m) Verified(m, card.steps(m));
    int shown = 0;
    Display.progress = [&] { ++shown; };
    StopAt pump;
    // 2 s of pulses after a pause of 1 s.
    const std::int64_t begin = clock.now_ns();
    RunPhase({{1, {Robot.qSteps[1] + 2000, 2}}}, 1.0f);
    const std::int64_t end = clock.now_ns();
    ASSERT_FALSE(pump.times.empty());
    std::int64_t last = begin, longest = 0;
    for (std::int64_t t : pump.times) {
        longest = std::max(longest, t - last);
        last = t;
    }
    longest = std::max(longest, end - last);
    EXPECT_LE(longest, ServePeriodNs + 1'000'000) << "through the pause and the passes";
    EXPECT_NEAR(shown, 100, 1) << "while the motors run";
}

TEST_F(Motion, AMoveRunsFromTheInitialPositionWhereverTheArmStands)
{
    LoadRobot("assets/robots/quorvel.rbt");
    // Motor 2 has no period in the second phase: it must already be there.
    const std::string file = dir.Write("m.mov", "Start:\nMOVE JOINT 1,60,1000,0\nMOVE JOINT 2,10,1000,0\nEND\n");
    ASSERT_EQ(Move.OpenMove(file.c_str()), 0);
    struct Case {
        const char* what;
        bool known;
        std::vector<MotionLeg> legs;
    };
    const Case cases[] = {
        {"position unknown", false, {MotionLeg::Homing, MotionLeg::InitialPosition, MotionLeg::Move}},
        {"known, away from the initial position", true, {MotionLeg::InitialPosition, MotionLeg::Move}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Robot.PositionVerified = 0;
        Connect({1000, 500, 4000, 9000, -3000, 3000});
        if (c.known)
            for (int m = 1; m <= 6; ++m) Verified(m, card.steps(m));
        std::vector<MotionLeg> legs;
        Display.leg_started = [&](MotionLeg leg) { legs.push_back(leg); };
        ExecuteMove();
        EXPECT_EQ(legs, c.legs);
        for (int m = 1; m <= 6; ++m) {
            EXPECT_EQ(Robot.qSteps[m], Move.Phase[Move.Phases].Target[m]) << "motor " << m;
            EXPECT_EQ(card.steps(m), Robot.qSteps[m]) << "the arm, motor " << m;
        }
    }
}

TEST_F(Motion, StopEndsEachRunAtTheNextPassWithThePositionKept)
{
    LoadRobot("assets/robots/quorvel.rbt");
    struct Case {
        const char* what;
        bool verified;
        int serving;  // the serving that asks to stop
        MotionLeg last;
    };
    // A serving every 20 ms: homing and the way to the initial position take
    // longer than a second, the move starts with a pause of 1 s.
    const Case cases[] = {
        {"homing", false, 10, MotionLeg::Homing},
        {"the way to the initial position", true, 10, MotionLeg::InitialPosition},
        {"the pause before a phase", true, 1, MotionLeg::Move},
        {"a phase", true, 60, MotionLeg::Move},
    };
    const std::string file = dir.Write("m.mov", "Start:\nMOVE JOINT 1,60,1000,1\nMOVE JOINT 2,10,1000,0\nEND\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Robot.PositionVerified = 0;
        Connect({1000, 500, 4000, 9000, -3000, 3000});
        if (c.verified) {
            // Known: away from the initial position, or at it for the move.
            for (int m = 1; m <= 6; ++m) Verified(m, card.steps(m));
            if (c.last == MotionLeg::Move)
                for (int m = 1; m <= 6; ++m) Verified(m, Steps(m, Robot.q0[m]));
        }
        ASSERT_EQ(Move.OpenMove(file.c_str()), 0);
        std::vector<MotionLeg> legs;
        Display.leg_started = [&](MotionLeg leg) { legs.push_back(leg); };
        std::vector<std::int64_t> taken;
        StopRequested = false;
        StopAt pump(c.serving);
        pump.stopping = [&] {
            for (int m = 1; m <= 6; ++m) taken.push_back(card.steps_taken(m));
        };
        ExecuteMove();
        ASSERT_TRUE(StopRequested);
        ASSERT_FALSE(legs.empty());
        EXPECT_EQ(legs.back(), c.last);
        EXPECT_EQ(ActiveMotors, 0);
        for (int m = 1; m <= 6; ++m) EXPECT_EQ(MotorDirection[m], Idle) << m;
        EXPECT_EQ(Robot.PositionVerified, c.verified ? 1 : 0);
        for (int m = 1; m <= 6; ++m) {
            if (c.verified) {
                EXPECT_EQ(Robot.qSteps[m], card.steps(m)) << "motor " << m;
            }
            EXPECT_EQ(card.steps_taken(m), taken.at(std::size_t(m - 1))) << "a pulse after the stop, motor " << m;
        }
        if (c.last == MotionLeg::Move) {
            EXPECT_EQ(card.steps(2), Steps(2, Robot.q0[2])) << "the second phase ran";
        }
        EXPECT_LE(clock.now_ns() - pump.times.back(), 1'000'000) << "ended at once";
        StopRequested = false;
    }
}

TEST_F(Motion, ACardThatNeverConvertsIsReportedAndReadsAsNoSwitch)
{
    LoadRobot("assets/robots/quorvel.rbt");
    Connect();
    SimulatedCardConfig config = card.config();
    config.conversion_polls = -1;
    card.set_config(config);
    const std::int32_t upper = Steps(1, Robot.JointMax[1]);
    Verified(1, upper);  // standing on its upper switch
    RunPhase({{1, {upper - 20, 2}}});
    RunPhase({{1, {upper, 2}}});
    EXPECT_EQ(Robot.qSteps[1], upper);
    EXPECT_EQ(MotorState[1], NoSwitch);
    EXPECT_EQ(messages.texts.size(), 2u) << "once per run";
}

TEST_F(Motion, SwitchEventsLightTheirLamps)
{
    LoadRobot("assets/robots/quorvel.rbt");
    Connect();
    RecordingCanvas info(300, 240);
    Display.info = &info;
    Display.info_width = 300;
    Display.info_height = 240;
    std::vector<std::pair<int, int>> events;
    Display.switch_changed = [&](int motor, int, int state) { events.push_back({motor, state}); };
    const std::int32_t upper = Steps(1, Robot.JointMax[1]);
    Verified(1, upper - 3);
    RunPhase({{1, {upper + 10, 2}}});
    EXPECT_EQ(Robot.qSteps[1], upper) << "stopped by the switch";
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_pair(1, int(AtUpperLimit)));
    std::vector<RecordingCanvas::Call> lamps;
    for (const auto& call : info.calls)
        if (call.op == RecordingCanvas::Op::Ellipse) lamps.push_back(call);
    ASSERT_EQ(lamps.size(), 1u);
    EXPECT_EQ(lamps[0].brush.color, Rgb(255, 0, 128));
    const InfoRows rows(300, 240);
    EXPECT_GT(lamps[0].points[0].y, rows.Row(9).top - 1) << "in the +100% row";
    EXPECT_LT(lamps[0].points[1].y, rows.Row(9).bottom + 1);
    EXPECT_LT(lamps[0].points[1].x, (0.7 / 6 + 0.3) * (301 - rows.dx) + (0.7 - 0.7 / 6) * rows.dx)
        << "in motor 1's column";

    info.calls.clear();
    RunPhase({{1, {upper - 10, 2}}});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], std::make_pair(1, int(NoSwitch)));
    ASSERT_EQ(info.calls.size(), 1u) << "the old lamp painted over";
    EXPECT_EQ(info.calls[0].brush.color, Rgb(192, 192, 192));
}

TEST_F(Motion, RefreshPutsEveryMotorLineAtTheFirstOffCode)
{
    LoadRobot("assets/robots/quorvel.rbt");
    Refresh();
    const std::uint8_t off = card.line_code(8);
    for (int channel = 8; channel <= 19; ++channel) card.out(0x300 + 4, std::uint8_t(channel)), card.out(0x305, 200);
    const float voltage = Robot.OffVoltage;
    Robot.OffVoltage = voltage + 2;
    Refresh();
    Robot.OffVoltage = voltage;
    for (int channel = 8; channel <= 19; ++channel) EXPECT_EQ(card.line_code(channel), off) << channel;
    EXPECT_EQ(card.foreign_accesses(), 0);
}

TEST_F(Motion, TheDelayCalibrationLeavesTheMotorsAlone)
{
    LoadRobot("assets/robots/quorvel.rbt");
    Connect();
    for (int m = 1; m <= 6; ++m) Verified(m, card.steps(m));
    const std::int32_t steps = Robot.qSteps[2];
    EXPECT_GE(CalibrateDelay(), 0);
    EXPECT_EQ(Robot.qSteps[2], steps);
    EXPECT_EQ(OutPortAdr[3][1], 8);
    for (int m = 1; m <= 6; ++m) EXPECT_EQ(card.steps_taken(m), 0) << m;
}

TEST(IOCardStart, AMissingOrBadConfigurationLocksSimulationMode)
{
    struct Case {
        const char* file;
        const char* message;
    };
    TempDir dir;
    std::string bad;
    {
        std::ifstream in("assets/IOCARD.CFG");
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) bad += (n == 19 ? "M1Up : 7" : line) + "\n";
    }
    const std::string badPath = dir.Write("IOCARD.CFG", bad);
    const Case cases[] = {
        {"no-such-dir/iocard.cfg",
         "Error : Cannot open configuration file 'IOCARD.CFG'\nThe program will stay locked in simulation mode."},
        {badPath.c_str(),
         "While loading configuration file 'IOCARD.CFG',\nan error occured in line number 19.\n"
         "The program will stay locked in simulation mode."},
        {"assets/iocard.cfg", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartIOCard(c.file, CardKind::Simulated), c.message) << c.file;
        EXPECT_EQ(SimOnlyMode, *c.message ? 1 : 0) << c.file;
        EXPECT_EQ(SimulatedCardInUse() != nullptr, !*c.message) << c.file;
    }
    EXPECT_FLOAT_EQ(RefreshPeriod, 50);
    StartIOCard("no-such-dir/iocard.cfg", CardKind::Simulated);
}

TEST(Position, InPausesAndWhileTheSlowerMotorStillRuns)
{
    TempDir dir;
    RobotSpec spec;
    ASSERT_EQ(Robot.OpenRobot(dir.Write("r.rbt", spec.Build().Text()).c_str()), 0);
    // Motor 1: 100 steps down at 100 steps/s; motor 2: 10 steps at 20 steps/s.
    ASSERT_EQ(Move.OpenMove(dir.Write("m.mov", "Start:\nMOVE MOTORS -100,10,0,0,0,0, 100,20,1,1,1,1, 1\nEND\n")
                                .c_str()),
              0);
    const std::int32_t start2 = Robot.JointToSteps(2, Robot.q0[2]);
    struct Case {
        float t;
        std::int32_t one, two;
    };
    for (const Case c : {Case{0.5f, 0, start2}, Case{1.0f, 0, start2}, Case{1.255f, -25, start2 + 5},
                         Case{1.405f, -40, start2 + 8}, Case{1.605f, -60, start2 + 10}, Case{9, -100, start2 + 10}}) {
        Move.CalculatePosition(c.t);
        EXPECT_FLOAT_EQ(Robot.aq[1], Robot.StepsToJoint(1, c.one)) << c.t;
        EXPECT_FLOAT_EQ(Robot.aq[2], Robot.StepsToJoint(2, c.two)) << c.t;
    }
}

TEST_F(Motion, ASwitchIsActiveOnlyBelowItsThreshold)
{
    LoadRobot("assets/robots/quorvel.rbt");
    struct Case {
        int motor;
        SwitchKind kind;
        std::uint8_t level;
        std::uint8_t state;
    };
    const Case cases[] = {
        {1, SwitchKind::Lower, 230, NoSwitch}, {1, SwitchKind::Lower, 229, AtLowerLimit},
        {3, SwitchKind::Upper, 154, NoSwitch}, {3, SwitchKind::Upper, 153, AtUpperLimit},
        {5, SwitchKind::Reference, 166, NoSwitch}, {5, SwitchKind::Reference, 165, AtReference},
    };
    for (const Case& c : cases) {
        SimulatedCardConfig config = SimulatedArm({});
        for (SimulatedSwitch& s : config.switches)
            if (s.motor == c.motor && s.kind == c.kind) s.idle_level = c.level;
        card.set_config(config);
        ReadLimitSwitches(0);
        EXPECT_EQ(MotorState[c.motor], c.state) << "motor " << c.motor << " level " << int(c.level);
        ReadLimitSwitches(1);
        EXPECT_EQ(MotorState[c.motor], NoSwitch) << "a test reading";
        EXPECT_EQ(OldMotorState[c.motor], c.state);
    }
}
