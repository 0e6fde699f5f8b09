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

// The Stop command: the running operation ends at its next pass or frame,
// leaving the motors where they are. The station clears it before and after
// each long operation.
extern bool StopRequested;

// The runs of a real-mode operation, in the order they may come.
enum class MotionLeg { Homing, InitialPosition, Move };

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
    // A run of a real-mode operation begins.
    std::function<void(MotionLeg leg)> leg_started;
    // Time to show what moved: after every simulation frame, and every
    // 20 ms in the pulse loop. There it runs in what is left of a pass, so a
    // call should take less than a pass: the station shows a window a call.
    std::function<void()> progress;
    // The views and the information window should be redrawn.
    std::function<void()> redraw;
    // Simulation frames a second at most: the display's refresh rate.
    double frame_rate = 60;
};
extern MotionDisplay Display;

void Refresh();
void ReadLimitSwitches(std::int16_t Test);
void ProcessLimitInfo();
void DrawLimitSwitches(std::int16_t DrawAll);
void ManuallyMoveMotor(std::uint16_t motor, std::uint16_t up);

// Runs passes until no motor is active or a stop is requested; returns how
// many. Outside test mode each pass starts 0.5 ms after the previous one on
// the motion clock, and the window system is served between passes.
std::int64_t BasicLoop(std::int16_t Delay, std::int16_t Test);
// The Delay that makes an unpaced pass last 0.5 ms, measured on three dummy
// motors whose pulses go to the null channel.
std::int16_t CalibrateDelay();
// Virtual mode: the model jumps to the initial position. Real mode: homing
// when the position is unknown, then the run to the initial position.
void TakeInitialPosition();
// Execute in real mode: the initial position (homing first when the position
// is unknown), then the loaded move from there.
void ExecuteMove();

// A view window as the simulation needs it: its client area and camera.
struct SimulationView {
    Canvas* dc;
    VECTOR FromPoint;
    VECTOR AtPoint;
};
// Simulates the loaded move in the active view (nullptr when the active
// window is not a view: then simulationWin), always as a wireframe, with the
// time cursor over the move window's chart when there is one. Draws at most
// Display.frame_rate frames a second and sleeps between them; a stop ends it
// at the time reached, with the cursor left there (Move.StopTime).
void SimulateMove(const SimulationView* active, const SimulationView& simulationWin, Canvas* moveWindow);
