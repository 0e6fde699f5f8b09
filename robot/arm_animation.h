// The moving arm over a still copy of its scene in one view: each frame
// restores the scene where the arm was and draws the arm's wireframe where
// it is now, so only the union of the two changes in the view.
#pragma once

#include "canvas.h"
#include "vector.h"

#include <memory>

class ArmAnimation {
public:
    // Draws the still scene (the long axes when axes is set) into view, seen
    // from from towards at.
    ArmAnimation(Canvas& view, const VECTOR& from, const VECTOR& at, bool axes);
    // Draws the arm where its joints put it now; returns what changed in
    // the view.
    Rect Frame();

private:
    void Camera();

    Canvas& view_;
    VECTOR from_, at_;
    std::unique_ptr<Canvas> background_;
    std::unique_ptr<Canvas> work_;
    Rect old_{};
};
