// The move chart of the move window: one bar per motor with its joint's
// course over the move's time.
#include "common.h"
#include "move.h"
#include "robot.h"
#include "trajectory.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr ColorRef LightCyan = Rgb(128, 255, 255);
constexpr ColorRef Red = Rgb(255, 0, 0);
constexpr int Arrow = 3;

void Line(Canvas& dc, int x1, int y1, int x2, int y2)
{
    dc.move_to(x1, y1);
    dc.line_to(x2, y2);
}

// The bar's height for a joint value; a joint without travel sits in the middle.
double Height(int motor, double value, int h)
{
    const double range = double(Robot.JointMax[motor]) - double(Robot.JointMin[motor]);
    if (!(range > 0)) return h / 2.0;
    return (value - Robot.JointMin[motor]) * h / range;
}

}  // namespace

void MoveClass::Draw(Canvas& dc)
{
    const int W = dc.width(), H = dc.height(), n = nMotors;
    dc.fill_rect(Rect{0, 0, W, H}, Brush{BrushStyle::Solid, LightCyan});
    if (n == 0) return;
    const int a = int(0.2 * H / (n + 3));
    const int b = int(0.8 * H / n + a);
    const int h = b - a;
    const int right = W - 2 * a;
    MotorWinLeft = std::uint16_t(std::max(0, 4 * a));
    MotorWinWidth = std::uint16_t(std::max(0, W - 6 * a));
    const int left = MotorWinLeft;

    const Pen pen = dc.set_pen(Pen{PenStyle::Solid, 1, Rgb(0, 0, 0)});
    const Brush brush = dc.set_brush(Brush{BrushStyle::Solid, LightCyan});
    for (int i = 1; i <= n; ++i) {
        const int top = 2 * a + b * (i - 1), bottom = a + b * i;
        MotorWin[i] = RECT16{std::int16_t(left), std::int16_t(top), std::int16_t(right),
                             std::int16_t(bottom)};
        dc.set_pen(Pen{PenStyle::Solid, 1, Rgb(0, 0, 0)});
        dc.rectangle(left, top, right, bottom);
        dc.set_pen(Pen{PenStyle::Solid, 1, Red});
        Line(dc, left, bottom + 1, left, top - 1);
        Line(dc, left, top - 1, left - Arrow, top - 1 + Arrow);
        Line(dc, left, top - 1, left + Arrow, top - 1 + Arrow);
        const float zero = Robot.JointZero[i];
        if (zero >= Robot.JointMin[i] && zero <= Robot.JointMax[i]) {
            const int y = int(bottom - Height(i, zero, h));
            Line(dc, left - 1, y, right + 1, y);
            Line(dc, right + 1, y, right + 1 - Arrow, y - Arrow);
            Line(dc, right + 1, y, right + 1 - Arrow, y + Arrow);
        }
    }

    if (FullTime > 0) {
        dc.set_pen(Pen{PenStyle::Dot, 1, Rgb(0, 0, 255)});
        for (int p = 1; p <= Phases; ++p)
            for (float time : {Phase[p].StartTime, Phase[p].EndTime}) {
                const int x = Round(MotorWinWidth * time / FullTime + MotorWinLeft);
                if (x == left || x >= right - 1) continue;
                for (int i = 1; i <= n; ++i) Line(dc, x, MotorWin[i].top, x, MotorWin[i].bottom);
            }
    }

    // Two samples per pixel column of the bars.
    TrajectoryClass curves;
    curves.SampleMove(*this, EvenTimes(FullTime, 2 * MotorWinWidth));
    for (const TRAJECTORYPOINT& sample : curves.Points) {
        const int x = int(FullTime > 0 ? sample.Time / FullTime * MotorWinWidth + MotorWinLeft : MotorWinLeft);
        for (int i = 1; i <= n; ++i)
            dc.set_pixel(x, Round(float(MotorWin[i].bottom - Height(i, sample.q[i], h))), Red);
    }
    dc.set_pen(pen);
    dc.set_brush(brush);
    if (StopTime >= 0) DrawTimeCursor(dc, TimeCursorX(StopTime));
}

void MoveClass::DrawTimeCursor(Canvas& dc, int x) const
{
    const WriteMode mode = dc.set_write_mode(WriteMode::Invert);
    const Pen pen = dc.set_pen(Pen{PenStyle::Solid, 1, Rgb(0, 0, 0)});
    for (int i = 1; i <= nMotors; ++i) {
        dc.move_to(x, MotorWin[i].top);
        dc.line_to(x, MotorWin[i].bottom);
    }
    dc.set_pen(pen);
    dc.set_write_mode(mode);
}

int MoveClass::TimeCursorX(float t) const
{
    const float share = FullTime > 0 ? t / FullTime : 0;
    return Round(share * MotorWinWidth + MotorWinLeft);
}
