#include "control_surface.h"

#include <cmath>
#include <vector>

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

void surface_eval(const surface_axes& axes, const float* inputs, float* values, const fuzzy_project& p)
{
    std::vector<float> xs(axes.nx), ys(axes.ny);
    for (int ix = 0; ix < axes.nx; ++ix)
        xs[ix] = surface_coord(p.gri[axes.xin][0], p.gri[axes.xin][1], ix, axes.nx);
    for (int iy = 0; iy < axes.ny; ++iy)
        ys[iy] = surface_coord(p.gri[axes.yin][0], p.gri[axes.yin][1], iy, axes.ny);
    // Sample (row iy, column ix) is the point (xs[ix], ys[iy]).
    batch_input at[MAX_INPUTS];
    for (int k = 0; k < MAX_INPUTS; ++k)
        at[k] = {inputs + k, 0, 0};
    at[axes.xin] = {xs.data(), 1, 0};
    at[axes.yin] = {ys.data(), 0, 1};
    batch_results results;
    results.outputs[axes.output] = values;
    modfuzzy_batch(p, axes.ny, axes.nx, at, results);
}
