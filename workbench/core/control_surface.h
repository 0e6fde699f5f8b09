// The control surface: one output of the controller over a grid of two of its
// inputs, the other inputs held at fixed values. Shared by the workbench's
// surface screen and the command-line tools; nothing here draws.
#pragma once

#include "project.h"

// Which output over which two (different) inputs, and the grid's points per
// axis (at least 2 each).
struct surface_axes {
    int output = 0;
    int xin = 0, yin = 1;
    int nx = 2, ny = 2;
};

// Grid point i of n (n >= 2) from lo to hi, both included: lo + (hi - lo) i / (n - 1),
// the last point exactly hi.
float surface_coord(float lo, float hi, int i, int n);

// The output at every grid point, row by row from the y minimum up:
// values[iy * nx + ix] at x = surface_coord(x range, ix, nx) and
// y = surface_coord(y range, iy, ny), each exactly what modfuzzy gives there.
// inputs holds a value for every input; the two on the axes are not read. A
// point where no rule concluding the output fires gets NaN. p is not changed.
void surface_eval(const surface_axes& axes, const float* inputs, float* values, const fuzzy_project& p = prj);

// The output at one point, NaN where no rule concluding it fires;
// regelakt then holds that point's rule activations.
float surface_value(int output, const float* inputs, fuzzy_project& p = prj);
