/*
 * Divides the client area into three columns and two rows, keeps the information window at the top
 * right, and lets the flags decide what fills the large left area.
 */
#include "layout.h"

#include "common.h"
#include "station_state.h"

Placement ChildPlacement(ChildKind kind, int W, int H)
{
    const int third = Round(float(W) / 3);
    const int twoThirds = Round(2.0f * float(W) / 3);
    // Integer division: a height of 601 gives 300, so two halves leave one row over.
    const int half = H / 2;
    const Placement right{twoThirds, half, third, half};
    const Placement left{0, 0, twoThirds, H};
    switch (kind) {
    case ChildKind::Information:
        return {twoThirds, 0, third, half};
    case ChildKind::Move:
        return ZoomInMove ? left : right;
    default:
        break;
    }
    // All four views get the same rectangle here and below, so they lie on top of one another.
    if (ZoomInMove) return right;
    if (!FourViews) return left;
    switch (kind) {
    case ChildKind::FrontView: return {0, 0, third, half};
    case ChildKind::UpView: return {third, 0, third, half};
    case ChildKind::Side1View: return {0, half, third, half};
    default: return {third, half, third, half};
    }
}
