/*
 * Moves the arm without redrawing the scene, using three surfaces of one size: the still
 * background, a work bitmap and the view. A frame erases the old arm and draws the new one in the
 * work bitmap, then copies just the changed part, so the view gets no half-drawn arm. The global
 * Robot serves other painters too, so the camera is set again before each drawing.
 */
#include "arm_animation.h"

#include "path_trace.h"
#include "robot.h"

#include <algorithm>
#include <cstdint>

namespace {

// The pixels a wireframe drawing touched, within the canvas.
Rect Pixels(const RECT16& box, const Canvas& dc)
{
    // The box includes its right and bottom pixels and a Rect does not, hence the + 1: 10 to 20
    // becomes 10 to 21.
    return Rect{std::max<int>(box.left, 0), std::max<int>(box.top, 0),
                std::min<int>(box.right + 1, dc.width()), std::min<int>(box.bottom + 1, dc.height())};
}

bool Empty(const Rect& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

Rect Union(const Rect& a, const Rect& b)
{
    // The first frame has an empty old Rect at 0, 0, which would otherwise stretch the union to
    // the corner.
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

ArmAnimation::ArmAnimation(Canvas& view, const VECTOR& from, const VECTOR& at, bool axes)
    : view_(view), from_(from), at_(at)
{
    const int width = view.width(), height = view.height();
    Camera();
    background_ = view.create_bitmap(width, height);
    if (axes) Robot.Axes->View(*background_, BlueDashDotLines);
    if (Robot.ScnDefined) Robot.ScnWireFrame->View(*background_, CanvasPenLines);
    Robot.InitialSystem->View(*background_, RedLines);
    Robot.BasWireFrame->View(*background_, CanvasPenLines);
    trace_ = DrawMoveTrace(*background_);
    work_ = view.create_bitmap(width, height);
    const Rect whole{0, 0, width, height};
    Copy(*work_, *background_, whole);
    Copy(view_, *background_, whole);
}

ArmAnimation::~ArmAnimation() = default;

void ArmAnimation::Camera()
{
    Robot.SetCamera(from_, at_);
    Robot.UpdateWinExt(std::int16_t(view_.width()), std::int16_t(view_.height()));
    Robot.SetEye();
}

Rect ArmAnimation::Frame()
{
    Camera();
    Copy(*work_, *background_, old_);
    // Moving, the arm is always a wireframe.
    const std::int16_t rendering = Robot.Rendering;
    // Rendering belongs to the global Robot, so it is changed for this one drawing and put back.
    Robot.Rendering = Wireframe;
    Robot.Draw(*work_, std::int16_t(work_->width()), std::int16_t(work_->height()), DrawMoving);
    Robot.Rendering = rendering;
    const Rect drawn = Pixels(ArmRect, *work_);
    const Rect changed = Union(old_, drawn);
    Copy(view_, *work_, changed);
    old_ = drawn;
    return changed;
}

void ArmAnimation::Travel(double t)
{
    if (!trace_) return;
    Camera();
    // The background needs the travelled path too, or the next Frame would bring the old one back
    // from it.
    trace_->DrawTravelled(t, {background_.get(), work_.get(), &view_});
}
