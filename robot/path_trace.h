// The end effector's path of the loaded move in a view: a polyline through
// samples at a fixed step and through every phase's start and end, a mark at
// each of those, and the part already travelled in a second colour.
#pragma once

#include "canvas.h"
#include "move.h"
#include "trajectory.h"

#include <cstddef>
#include <initializer_list>
#include <memory>

extern std::int16_t TraceVisible;  // 1: the views show the loaded move's path

// A longer move is sampled at fewer points a second.
constexpr int MaxTraceIntervals = 10000;
constexpr ColorRef TraceColor = Rgb(0, 160, 0);
constexpr ColorRef TravelledColor = Rgb(255, 0, 255);

class PathTrace {
public:
    explicit PathTrace(const MoveClass& move);

    // The whole path and its marks, seen through the camera the robot's
    // objects hold.
    void DrawPath(Canvas& dc);
    // The travelled part on from where it ended last, up to move time t,
    // into each canvas.
    void DrawTravelled(double t, std::initializer_list<Canvas*> canvases);

    const TrajectoryClass& Path() const { return path_; }
    const TrajectoryClass& Marks() const { return marks_; }

private:
    const MoveClass& move_;
    TrajectoryClass path_;
    TrajectoryClass marks_;
    // Points of the path already drawn as travelled, and where that ended.
    std::size_t travelled_ = 0;
    VECTOR last_{};
};

// When the trace is on and a move is loaded: draws its path into a view whose
// camera is set (with what a stopped simulation travelled) and returns it,
// to go on drawing what is travelled; else nullptr.
std::unique_ptr<PathTrace> DrawMoveTrace(Canvas& dc);
