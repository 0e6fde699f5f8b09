// A move: a timed table of motor targets compiled from a move file against
// the loaded robot.
#pragma once

#include "threed.h"

#include <cstdint>
#include <string>

constexpr int MaxPhases = 101;  // phase 0 and up to 100 motion statements
constexpr std::uint16_t IdlePeriod = 32767;
constexpr float MotionClockHz = 2000.0f;

struct PHASESTRUCT {
    float StartTime = 0;
    float EndTime = 0;
    // Pulse period per motor in motion clock ticks; IdlePeriod: not moving.
    std::uint16_t PulsFreq[10];
    std::int32_t Target[10] = {};

    PHASESTRUCT();
};

class MoveClass {
public:
    MoveClass();

    void ResetMoveData();
    // -1: cannot open, 0: compiled up to END, otherwise the number of the
    // first bad line.
    int OpenMove(const char* MoveFileName);
    // Starts a phase that copies the previous targets; false when the table
    // is full.
    bool NewPhase();
    // 0 when a target of the phase lies more than 90 steps beyond its joint's
    // limits, else 1.
    std::int16_t TargetsWithinLimits(std::int16_t phase) const;
    // Sets the robot's drawing joint values aq to the position at time t.
    void CalculatePosition(float t) const;
    // Drives the real robot through every phase.
    void Execute();
    // Animates the move in a view seen from from towards at (with the time
    // cursor over the move window's chart when there is one).
    void Simulate(Canvas& view, const VECTOR& from, const VECTOR& at, Canvas* moveWindow);
    // The move chart: one bar per motor.
    void Draw(Canvas& dc);
    // The time cursor over the chart's bars at x, inverted: drawn twice, it
    // is gone.
    void DrawTimeCursor(Canvas& dc, int x) const;
    int TimeCursorX(float t) const;

    RECT16 MotorWin[10] = {};
    std::uint16_t MotorWinLeft = 0;
    std::uint16_t MotorWinWidth = 0;
    float FullTime = 0;
    std::uint16_t Phases = 0;
    PHASESTRUCT Phase[MaxPhases];
    std::string FileName;
    std::int16_t Defined = 0;
    // Where a stopped simulation left the time cursor on the chart, which
    // Draw then shows; negative: none.
    float StopTime = -1;
};

extern MoveClass Move;
extern MoveClass ManualMove;
