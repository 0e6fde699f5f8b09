#include "control_surface.h"

#include <cmath>
#include <cstring>

#include "inference.h"

float surface_coord(float lo, float hi, int i, int n)
{
    if (i >= n - 1)
        return hi;
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * i / (n - 1));
}

float surface_value(int output, const float* inputs, fuzzy_project& p)
{
    // The inference writes only the outputs some rule fired for.
    float outputs[MAX_OUTPUTS];
    for (float& o : outputs)
        o = NAN;
    modfuzzy(inputs, outputs, p);
    return outputs[output];
}

void surface_eval(const surface_axes& axes, const float* inputs, float* values, fuzzy_project& p)
{
    float point[MAX_INPUTS] = {};
    const int n = p.useinp < 0 ? 0 : p.useinp > MAX_INPUTS ? MAX_INPUTS : p.useinp;
    std::memcpy(point, inputs, n * sizeof(float));
    const float* xr = p.gri[axes.xin];
    const float* yr = p.gri[axes.yin];
    for (int iy = 0; iy < axes.ny; ++iy) {
        point[axes.yin] = surface_coord(yr[0], yr[1], iy, axes.ny);
        for (int ix = 0; ix < axes.nx; ++ix) {
            point[axes.xin] = surface_coord(xr[0], xr[1], ix, axes.nx);
            values[iy * axes.nx + ix] = surface_value(axes.output, point, p);
        }
    }
}
