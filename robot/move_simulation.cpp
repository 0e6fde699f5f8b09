// Playing a move in scaled real time in one view, with a time cursor over
// the move chart.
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
    if (Display.info) Robot.PrintPos(*Display.info, Display.info_width, Display.info_height);
}

// The pixels a wireframe drawing touched, within the canvas.
Rect Pixels(const RECT16& box, const Canvas& dc)
{
    return Rect{std::max<int>(box.left, 0), std::max<int>(box.top, 0),
                std::min<int>(box.right + 1, dc.width()), std::min<int>(box.bottom + 1, dc.height())};
}

bool Empty(const Rect& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

Rect Union(const Rect& a, const Rect& b)
{
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

void Copy(Canvas& to, const Canvas& from, const Rect& r)
{
    if (!Empty(r)) to.copy_from(from, r, Point{r.left, r.top});
}

}  // namespace

void MoveClass::Simulate(Canvas& view, Canvas* moveWindow)
{
    const int width = view.width(), height = view.height();
    // A factor that would never finish the move plays it in real time.
    const double scaling = TimeScaling > 0 && std::isfinite(TimeScaling) ? TimeScaling : 1.0;
    const double fps = std::clamp(Display.frame_rate, 1.0, MaxFrameRate);
    const std::int64_t frameNs = std::int64_t(1e9 / fps);
    Robot.SetEye();
    // The cursor a stopped simulation left goes; this one starts at 0.
    if (moveWindow && StopTime >= 0) DrawTimeCursor(*moveWindow, TimeCursorX(StopTime));
    StopTime = -1;
    int cursor = MotorWinLeft;
    if (moveWindow) DrawTimeCursor(*moveWindow, cursor);

    std::unique_ptr<Canvas> background = view.create_bitmap(width, height);
    Robot.Axes->View(*background, 3);
    if (Robot.ScnDefined) Robot.ScnWireFrame->View(*background, 1);
    Robot.InitialSystem->View(*background, 2);
    Robot.BasWireFrame->View(*background, 1);
    std::unique_ptr<Canvas> work = view.create_bitmap(width, height);
    const Rect whole{0, 0, width, height};
    Copy(*work, *background, whole);
    Copy(view, *background, whole);

    MotionClock& clock = motion_clock();
    const std::int64_t t0 = clock.now_ns();
    const std::int64_t end = t0 + std::int64_t(std::ceil(double(FullTime) / scaling * 1e9));
    std::int64_t lastRows = t0, lastRefresh = t0, nextFrame = t0;
    Rect old{};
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
        if (now - lastRows >= PositionRowsNs) {
            lastRows = now;
            ShowTime(t);
        }
        Copy(*work, *background, old);
        Robot.Draw(*work, std::int16_t(width), std::int16_t(height), 0);
        const Rect drawn = Pixels(ArmRect, *work);
        Copy(view, *work, Union(old, drawn));
        old = drawn;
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
    Robot.SetCamera(view.FromPoint, view.AtPoint);
    Robot.UpdateWinExt(std::int16_t(view.dc->width()), std::int16_t(view.dc->height()));
    const std::int16_t rendering = Robot.Rendering;
    Robot.Rendering = 0;
    Move.Simulate(*view.dc, moveWindow);
    Robot.Rendering = rendering;
}
