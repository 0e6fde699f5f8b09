// Driving the real motors: the pulse loop and the execution of a move.
#include "alerts.h"
#include "card_io.h"
#include "common.h"
#include "event_pump.h"
#include "hardware.h"
#include "motion.h"
#include "motion_clock.h"
#include "move.h"
#include "robot.h"

#include <algorithm>
#include <cmath>

std::uint8_t MotorDirection[MotorSlots] = {};
std::uint8_t ActiveMotors = 0;
std::int32_t pass = 0;
std::uint16_t PulsFreq[MotorSlots] = {};
std::int32_t target[MotorSlots] = {};
bool StopRequested = false;
MotionDisplay Display;

namespace {

constexpr std::int64_t PassNs = 500'000;
// A pass starting this much after its time moves the schedule on, so the
// passes after it keep their spacing instead of hurrying to catch up.
constexpr std::int64_t LateNs = 20'000;
constexpr std::int64_t ProgressNs = 20'000'000;
constexpr std::int32_t PassWrap = 86486400;
constexpr int CalibrationPasses = 2000;
constexpr std::int16_t CalibrationDelay = 2000;
constexpr int DummyMotors = 3;
constexpr int CalibrationRuns = 5;

// The last pass of the previous loop, on the clock it ran on: a loop that
// follows at once still waits one pass before stepping again.
const MotionClock* last_clock = nullptr;
std::int64_t last_pass_ns = 0;

volatile int delay_sink = 0;

// When the window system was last served, on the motion clock: a pause and
// the passes after it keep one rhythm.
std::int64_t last_served = 0;

void ServeIfDue(std::int64_t now)
{
    // A time before the last serving is another clock's.
    if (now - last_served < ServePeriodNs && now >= last_served) return;
    last_served = now;
    serve_events();
}

// Waits on the motion clock until deadline, serving the window system
// meanwhile; returns early when a stop is requested.
void WaitServing(std::int64_t deadline_ns)
{
    MotionClock& clock = motion_clock();
    for (std::int64_t now = clock.now_ns(); now < deadline_ns; now = clock.now_ns()) {
        ServeIfDue(now);
        if (StopRequested) return;
        clock.wait_until(std::min(deadline_ns, last_served + ServePeriodNs));
    }
}

bool Reached(int m)
{
    return MotorDirection[m] == SteppingUp ? Robot.qSteps[m] >= target[m]
                                           : Robot.qSteps[m] <= target[m];
}

void Stop(int m)
{
    MotorDirection[m] = Idle;
    --ActiveMotors;
}

void StopAll()
{
    for (int m = 1; m <= nMotors; ++m) MotorDirection[m] = Idle;
    ActiveMotors = 0;
}

std::int64_t Nanoseconds(double seconds)
{
    return std::int64_t(std::llround(seconds * 1e9));
}

}  // namespace

std::int64_t BasicLoop(std::int16_t Delay, std::int16_t Test)
{
    const std::uint8_t OnByte = VoltageCode(Robot.OnVoltage);
    const std::uint8_t OffByte = VoltageCode(Robot.OffVoltage);
    CardOut(DADataPort, OffByte);
    pass = 0;
    MotionClock& clock = motion_clock();
    std::int64_t deadline = clock.now_ns();
    if (last_clock == &clock) deadline = std::max(deadline, last_pass_ns + PassNs);
    std::int64_t last_progress = deadline;
    std::int64_t passes = 0;
    while (ActiveMotors > 0) {
        if (StopRequested) {
            StopAll();
            break;
        }
        std::int64_t start = 0;
        if (!Test) {
            clock.wait_until(deadline);
            start = clock.now_ns();
            if (start - deadline > LateNs) deadline = start;
            last_clock = &clock;
            last_pass_ns = deadline;
            deadline += PassNs;
        }
        ReadLimitSwitches(Test);
        ProcessLimitInfo();
        DrawLimitSwitches(0);
        for (int m = 1; m <= nMotors; ++m) {
            // A switch may have calibrated the motor onto or past its target.
            if (MotorDirection[m] != Idle && Reached(m)) Stop(m);
            const std::uint8_t direction = MotorDirection[m];
            CardOut(DAChannelPort, std::uint8_t(OutPortAdr[direction][m]));
            if (direction != Idle && pass % std::max<std::uint16_t>(PulsFreq[m], 1) == 0) {
                CardOut(DADataPort, OnByte);
                Robot.qSteps[m] += direction - 2;
            } else {
                CardOut(DADataPort, OffByte);
            }
            CardOut(DADataPort, OffByte);
            if (direction != Idle && Reached(m)) Stop(m);
        }
        // Empty iterations the compiler may not remove.
        for (int spin = 1; spin < Delay; ++spin) delay_sink = spin;
        pass = pass >= PassWrap ? 0 : pass + 1;
        ++passes;
        if (Test) continue;
        // What shows the motion and serves the window system runs in the
        // rest of the pass, after its pulses.
        if (Display.progress && start - last_progress >= ProgressNs) {
            last_progress = start;
            Robot.UpdatePose();
            Display.progress();
        } else {
            ServeIfDue(start);
        }
    }
    if (ConversionFailedSinceLastCheck())
        alerts().exclamation("The I/O card did not complete an A/D conversion.\n"
                             "The switch was taken as not active.");
    return passes;
}

void MoveClass::Execute()
{
    MotionClock& clock = motion_clock();
    for (int i = 1; i <= Phases && !StopRequested; ++i) {
        const PHASESTRUCT& phase = Phase[i];
        const double pause = double(phase.StartTime) - double(Phase[i - 1].EndTime);
        if (pause > 0) WaitServing(clock.now_ns() + Nanoseconds(pause));
        if (StopRequested) break;
        const std::int64_t begin = clock.now_ns();
        ActiveMotors = 0;
        for (int m = 1; m <= nMotors; ++m) {
            target[m] = phase.Target[m];
            PulsFreq[m] = phase.PulsFreq[m];
            const std::int32_t steps = Robot.qSteps[m];
            // A motor without a pulse period in this phase stays where it is.
            MotorDirection[m] = PulsFreq[m] == IdlePeriod ? Idle
                                : steps < target[m]       ? SteppingUp
                                : steps > target[m]       ? SteppingDown
                                                          : Idle;
            if (MotorDirection[m] != Idle) ++ActiveMotors;
        }
        const std::int64_t passes = BasicLoop(0, 0);
        if (Display.phase_done) Display.phase_done(i, passes, double(clock.now_ns() - begin) * 1e-9);
    }
}

std::int16_t CalibrateDelay()
{
    std::int16_t lines[DummyMotors + 1];
    std::int32_t steps[DummyMotors + 1];
    const int motors = std::min<int>(DummyMotors, nMotors);
    for (int m = 1; m <= motors; ++m) {
        lines[m] = OutPortAdr[SteppingUp][m];
        steps[m] = Robot.qSteps[m];
        OutPortAdr[SteppingUp][m] = NullAdr;
    }
    MotionClock& clock = motion_clock();
    auto secondsPerPass = [&](std::int16_t delay) {
        ActiveMotors = 0;
        for (int m = 1; m <= nMotors; ++m) {
            MotorDirection[m] = m <= motors ? SteppingUp : Idle;
            PulsFreq[m] = 1;
            target[m] = Robot.qSteps[m] + CalibrationPasses;
            if (m <= motors) ++ActiveMotors;
        }
        const std::int64_t begin = clock.now_ns();
        const std::int64_t passes = BasicLoop(delay, 1);
        return double(clock.now_ns() - begin) * 1e-9 / double(std::max<std::int64_t>(passes, 1));
    };
    // The fastest of a few runs: a run the system interrupted says nothing.
    auto fastest = [&](std::int16_t delay) {
        double best = secondsPerPass(delay);
        for (int run = 1; run < CalibrationRuns; ++run) best = std::min(best, secondsPerPass(delay));
        return best;
    };
    const double T0 = fastest(0);
    const double T2000 = fastest(CalibrationDelay);
    for (int m = 1; m <= motors; ++m) {
        OutPortAdr[SteppingUp][m] = lines[m];
        Robot.qSteps[m] = steps[m];
    }
    if (T2000 <= T0) return 0;
    const double delay = (PassSeconds - T0) / ((T2000 - T0) / CalibrationDelay);
    return delay < 0 ? 0 : Round(float(delay));
}
