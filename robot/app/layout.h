// Where each child window sits in the client area, from the layout flags.
#pragma once

#include "canvas.h"

enum class ChildKind { FrontView, UpView, Side1View, Side2View, Move, Information };

// x, y, width, height in the client area of width × height.
struct Placement {
    int x, y, width, height;
    friend bool operator==(const Placement&, const Placement&) = default;
};

Placement ChildPlacement(ChildKind kind, int width, int height);
