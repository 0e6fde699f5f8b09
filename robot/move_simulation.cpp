// Playing a move in scaled real time in one view, with a time cursor over
// the move chart.
#include "arm_animation.h"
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

float FrameRate = 0;

namespace {

constexpr std::int64_t PositionRowsNs = 100'000'000;
constexpr double MaxFrameRate = 60;

// The move time in the information window.
void ShowTime(float t)
{
    Time = t;
    if (Display.info) Robot.PrintPos(*Display.info, Display.info_width, Display.info_height, Move.FullTime);
}

}  // namespace

void MoveClass::Simulate(Canvas& view, const VECTOR& from, const VECTOR& at, Canvas* moveWindow)
{
    // A factor that would never finish the move plays it in real time.
    const double scaling = TimeScaling > 0 && std::isfinite(TimeScaling) ? TimeScaling : 1.0;
    const double fps = std::clamp(Display.frame_rate, 1.0, MaxFrameRate);
    const std::int64_t frameNs = std::int64_t(1e9 / fps);
    // The cursor a stopped simulation left goes; this one starts at 0.
    if (moveWindow && StopTime >= 0) DrawTimeCursor(*moveWindow, TimeCursorX(StopTime));
    StopTime = -1;
    int cursor = MotorWinLeft;
    if (moveWindow) DrawTimeCursor(*moveWindow, cursor);
    ArmAnimation arm(view, from, at, true);

    MotionClock& clock = motion_clock();
    const std::int64_t t0 = clock.now_ns();
    const std::int64_t end = t0 + std::int64_t(std::ceil(double(FullTime) / scaling * 1e9));
    std::int64_t lastRows = t0, lastRefresh = t0, nextFrame = t0;
    long frames = 0;
    float t;
    for (;;) {
        const std::int64_t now = clock.now_ns();
        t = now >= end ? FullTime : float(std::min<double>(double(now - t0) * 1e-9 * scaling, FullTime));
        const int x = TimeCursorX(t);
        if (moveWindow && x != cursor) {
            DrawTimeCursor(*moveWindow, cursor);
            DrawTimeCursor(*moveWindow, x);
            cursor = x;
        }
        ++frames;
        CalculatePosition(t);
        for (int i = 1; i <= nMotors; ++i) Robot.vq[i] = Robot.aq[i];
        Robot.UpdatePose();
        arm.Travel(t);
        if (now - lastRows >= PositionRowsNs) {
            lastRows = now;
            ShowTime(t);
        }
        arm.Frame();
        if (Display.progress) Display.progress();
        if (!SimOnlyMode && now - lastRefresh >= std::int64_t(double(RefreshPeriod) * 1e6)) {
            lastRefresh = now;
            Refresh();
        }
        if (t >= FullTime) break;
        serve_events();
        if (StopRequested) break;
        // No frame before the display can show it; the last one at the end.
        nextFrame = std::max(nextFrame + frameNs, now);
        clock.sleep_until(std::min(nextFrame, end));
    }

    if (t < FullTime) {
        StopTime = t;
        ShowTime(t);
        if (Display.progress) Display.progress();
    } else if (moveWindow) {
        DrawTimeCursor(*moveWindow, cursor);
    }
    FrameRate = t > 0 ? float(double(frames) / t) : 0;
}

void SimulateMove(const SimulationView* active, const SimulationView& simulationWin, Canvas* moveWindow)
{
    const SimulationView& view = active ? *active : simulationWin;
    Move.Simulate(*view.dc, view.FromPoint, view.AtPoint, moveWindow);
}
