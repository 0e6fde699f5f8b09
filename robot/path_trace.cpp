#include "path_trace.h"

#include "robot.h"
#include "trajectory_file.h"

#include <vector>

std::int16_t TraceVisible = 0;

namespace {

constexpr int MarkRadius = 3;
constexpr int TravelledWidth = 2;

// The path's lines are not the arm's: what they cover stays out of ArmRect.
void Polyline(Canvas& dc, const std::vector<VECTOR>& points, const Pen& pen)
{
    const RECT16 arm = ArmRect;
    const Pen previous = dc.set_pen(pen);
    Point p1, p2;
    for (std::size_t i = 1; i < points.size(); ++i) Robot.Axes->ViewLine(dc, points[i - 1], points[i], p1, p2, 1);
    dc.set_pen(previous);
    ArmRect = arm;
}

void Mark(Canvas& dc, const VECTOR& at)
{
    const TThreeD& camera = *Robot.Axes;
    double x, y, z;
    camera.WorldToEye(at, x, y, z);
    if (z < NearDistance || camera.Code(x, y, z) != NOEDGE) return;
    Point p;
    camera.WorldToPC(x / z, y / z, p);
    dc.ellipse(p.x - MarkRadius, p.y - MarkRadius, p.x + MarkRadius + 1, p.y + MarkRadius + 1);
}

}  // namespace

PathTrace::PathTrace(const MoveClass& move) : move_(move)
{
    const double fullTime = move.FullTime;
    const double rate = fullTime * TrajectoryRate > MaxTraceIntervals ? MaxTraceIntervals / fullTime : TrajectoryRate;
    const std::vector<double> boundaries = BoundaryTimes(move);
    path_.SampleMove(move, MergeTimes(RateTimes(fullTime, rate), boundaries));
    marks_.SampleMove(move, boundaries);
}

void PathTrace::DrawPath(Canvas& dc)
{
    std::vector<VECTOR> points;
    points.reserve(path_.Points.size());
    for (const TRAJECTORYPOINT& point : path_.Points) points.push_back(point.EndEffector);
    Polyline(dc, points, Pen{PenStyle::Solid, 1, TraceColor});
    const Pen pen = dc.set_pen(Pen{PenStyle::Solid, 1, TraceColor});
    const Brush brush = dc.set_brush(Brush{BrushStyle::Solid, TraceColor});
    for (const TRAJECTORYPOINT& mark : marks_.Points) Mark(dc, mark.EndEffector);
    dc.set_brush(brush);
    dc.set_pen(pen);
}

void PathTrace::DrawTravelled(double t, std::initializer_list<Canvas*> canvases)
{
    if (path_.Points.empty()) return;
    if (travelled_ == 0) last_ = path_.Points[travelled_++].EndEffector;
    std::vector<VECTOR> points{last_};
    for (; travelled_ < path_.Points.size() && path_.Points[travelled_].Time <= t; ++travelled_)
        points.push_back(path_.Points[travelled_].EndEffector);
    TrajectoryClass tip;
    tip.SampleMove(move_, {t});
    last_ = tip.Points[0].EndEffector;
    points.push_back(last_);
    for (Canvas* dc : canvases) Polyline(*dc, points, Pen{PenStyle::Solid, TravelledWidth, TravelledColor});
}

std::unique_ptr<PathTrace> DrawMoveTrace(Canvas& dc)
{
    if (!TraceVisible || !Move.Defined || !Robot.Defined) return nullptr;
    auto trace = std::make_unique<PathTrace>(Move);
    trace->DrawPath(dc);
    if (Move.StopTime >= 0) trace->DrawTravelled(Move.StopTime, {&dc});
    return trace;
}
