// Moving the robot: the pulse loop that drives the real motors through the
// I/O card, the limit and reference switches that stop and calibrate them,
// manual jogging and the initial position.
#pragma once

#include "canvas.h"
#include "vector.h"

#include <cstdint>
#include <functional>

constexpr int MotorSlots = 10;  // per-motor arrays, indexed 1..nMotors
constexpr double PassSeconds = 0.0005;  // one tick of the motion clock

// Per motor during execution.
constexpr std::uint8_t Idle = 0, SteppingDown = 1, SteppingUp = 3;
extern std::uint8_t MotorDirection[MotorSlots];
// Switch state per motor.
constexpr std::uint8_t AtLowerLimit = 0, NoSwitch = 1, AtReference = 2, AtUpperLimit = 3;
extern std::uint8_t MotorState[MotorSlots];
extern std::uint8_t OldMotorState[MotorSlots];
extern std::uint8_t ActiveMotors;
extern std::int32_t pass;
extern std::uint16_t PulsFreq[MotorSlots];
extern std::int32_t target[MotorSlots];
extern std::int16_t KeySpeed;  // steps per second of manual moves and of the initial position
extern float FrameRate;        // frames per second of move time in the last simulation

// Where motion shows what it does. The station points these at its windows;
// left empty, nothing is shown.
struct MotionDisplay {
    // The information window: its switch lamps and position rows.
    Canvas* info = nullptr;
    int info_width = 0;
    int info_height = 0;
    // A switch state changed (after its calibration).
    std::function<void(int motor, int old_state, int new_state)> switch_changed;
    // A phase of an executed move has finished.
    std::function<void(int phase, std::int64_t passes, double seconds)> phase_done;
    // Called now and then during long operations (simulation frames, the
    // pulse loop about every 50 ms) so a window can repaint.
    std::function<void()> progress;
    // The views and the information window should be redrawn.
    std::function<void()> redraw;
};
extern MotionDisplay Display;

void Refresh();
void ReadLimitSwitches(std::int16_t Test);
void ProcessLimitInfo();
void DrawLimitSwitches(std::int16_t DrawAll);
void ManuallyMoveMotor(std::uint16_t motor, std::uint16_t up);

// Runs passes until no motor is active; returns how many. Outside test mode
// each pass starts 0.5 ms after the previous one on the motion clock.
std::int64_t BasicLoop(std::int16_t Delay, std::int16_t Test);
// The Delay that makes an unpaced pass last 0.5 ms, measured on three dummy
// motors whose pulses go to the null channel.
std::int16_t CalibrateDelay();
void TakeInitialPosition();

// A view window as the simulation needs it: its client area and camera.
struct SimulationView {
    Canvas* dc;
    VECTOR FromPoint;
    VECTOR AtPoint;
};
// Simulates the loaded move in the active view (nullptr when the active
// window is not a view: then simulationWin), always as a wireframe, with the
// time cursor over the move window's chart when there is one.
void SimulateMove(const SimulationView* active, const SimulationView& simulationWin, Canvas* moveWindow);
