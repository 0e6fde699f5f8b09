// The moving arm over a still copy of its scene in one view: each frame
// restores the scene where the arm was and draws the arm's wireframe where
// it is now, so only the union of the two changes in the view.
#pragma once

#include "canvas.h"
#include "vector.h"

#include <memory>

class PathTrace;

class ArmAnimation {
public:
    // Draws the still scene (the long axes when axes is set, the loaded
    // move's path when traced) into view, seen from from towards at.
    ArmAnimation(Canvas& view, const VECTOR& from, const VECTOR& at, bool axes);
    ~ArmAnimation();
    // Draws the arm where its joints put it now; returns what changed in
    // the view.
    Rect Frame();
    // Draws the traced path as travelled up to move time t, into the still
    // scene too; before the frame of that time.
    void Travel(double t);

private:
    void Camera();

    Canvas& view_;
    VECTOR from_, at_;
    std::unique_ptr<Canvas> background_;
    std::unique_ptr<Canvas> work_;
    std::unique_ptr<PathTrace> trace_;
    Rect old_{};
};
