// The moves the station makes by itself: to the initial position (homing
// first when the real position is unknown), a manual step of a motor, and
// the initial position before a move in real mode.
#include "alerts.h"
#include "common.h"
#include "motion.h"
#include "move.h"
#include "robot.h"

#include <algorithm>

std::int16_t KeySpeed = 500;

namespace {

constexpr float ManualStepSeconds = 0.04f;

std::uint16_t KeyPeriod()
{
    return std::uint16_t(std::max<int>(1, Round(MotionClockHz / std::max<int>(KeySpeed, 1))));
}

// ManualMove as one phase from time 0.
PHASESTRUCT& OnePhase(float seconds)
{
    ManualMove.Phases = 1;
    ManualMove.FullTime = seconds;
    ManualMove.Phase[0].EndTime = 0;
    PHASESTRUCT& phase = ManualMove.Phase[1];
    phase.StartTime = 0;
    phase.EndTime = seconds;
    return phase;
}

void Redraw()
{
    Robot.UpdatePose();
    if (Display.redraw) Display.redraw();
}

void Leg(MotionLeg leg)
{
    if (Display.leg_started) Display.leg_started(leg);
}

// ManualMove as one phase to the initial position at the manual speed.
void RunToInitialPosition()
{
    PHASESTRUCT& phase = OnePhase(0);
    for (int i = 1; i <= nMotors; ++i) {
        phase.Target[i] = Robot.JointToSteps(std::uint8_t(i), Robot.q0[i]);
        phase.PulsFreq[i] = KeyPeriod();
    }
    ManualMove.Execute();
}

// Runs every motor towards its initial position from a made-up position
// from which the way crosses a switch; the switch sets the true count.
void Home()
{
    Leg(MotionLeg::Homing);
    // A switch already pressed must act at the first reading.
    std::fill(std::begin(MotorState), std::end(MotorState), NoSwitch);
    std::fill(std::begin(OldMotorState), std::end(OldMotorState), NoSwitch);
    // Reckoned in steps, so that a joint whose conversion is not linear also
    // starts beyond its range.
    for (int i = 1; i <= nMotors; ++i) {
        const std::uint8_t m = std::uint8_t(i);
        const std::int64_t lo = Robot.JointToSteps(m, Robot.JointMin[i]);
        const std::int64_t hi = Robot.JointToSteps(m, Robot.JointMax[i]);
        const float q0 = Robot.q0[i];
        const std::int64_t start = q0 == Robot.JointMax[i]   ? 2 * lo - hi
                                   : q0 == Robot.JointMin[i] ? 2 * hi - lo
                                                             : lo - (hi - lo);
        Robot.qSteps[i] = std::int32_t(std::clamp<std::int64_t>(start, INT32_MIN, INT32_MAX));
    }
    RunToInitialPosition();
}

}  // namespace

void TakeInitialPosition()
{
    if (Mode == VirtualRobot) {
        for (int i = 1; i <= nMotors; ++i) Robot.vq[i] = Robot.q0[i];
        Redraw();
        return;
    }
    if (!Robot.PositionVerified) {
        Home();
        if (StopRequested) {
            Redraw();
            return;
        }
        Robot.PositionVerified = 1;
    }
    Leg(MotionLeg::InitialPosition);
    RunToInitialPosition();
    Redraw();
}

void ExecuteMove()
{
    // The move was planned from the initial position.
    TakeInitialPosition();
    if (StopRequested) return;
    Leg(MotionLeg::Move);
    Move.Execute();
}

void ManuallyMoveMotor(std::uint16_t motor, std::uint16_t up)
{
    if (motor < 1 || motor > nMotors) return;
    Time = 0;
    PHASESTRUCT& phase = OnePhase(ManualStepSeconds);
    if (Mode == RealRobot) {
        if (!Robot.PositionVerified) {
            alerts().exclamation("The real robot's position is unknown\nUnable to command any real movement");
            return;
        }
        for (int i = 1; i <= nMotors; ++i) phase.Target[i] = Robot.qSteps[i];
    } else {
        for (int i = 1; i <= nMotors; ++i)
            phase.Target[i] = Robot.JointToSteps(std::uint8_t(i), Robot.vq[i]);
    }
    for (int i = 1; i <= nMotors; ++i) phase.PulsFreq[i] = IdlePeriod;
    const std::uint8_t m = std::uint8_t(motor);
    phase.PulsFreq[m] = KeyPeriod();
    const std::int32_t step = Round(float(KeySpeed) / 10);
    std::int32_t& goal = phase.Target[m];
    if (up)
        goal = std::min(goal + step, Robot.JointToSteps(m, Robot.JointMax[m]));
    else
        goal = std::max(goal - step, Robot.JointToSteps(m, Robot.JointMin[m]));
    if (Mode == RealRobot)
        ManualMove.Execute();
    else
        Robot.vq[m] = Robot.StepsToJoint(m, goal);
    Redraw();
}
