#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "control_surface.h"
#include "inference.h"
#include "test_support.h"

namespace {

TEST(SurfaceCoord, EndsIncludedAndEvenSteps)
{
    struct Case {
        float lo, hi;
        int i, n;
        float expected;
    } cases[] = {
        {0, 10, 0, 41, 0},   {0, 10, 40, 41, 10},  {0, 10, 20, 41, 5},   {0, 10, 1, 41, 0.25f},
        {-1, 1, 0, 2, -1},   {-1, 1, 1, 2, 1},     {-1, 1, 1, 3, 0},
        // An end that no sum of steps reaches exactly is still the maximum.
        {0.1f, 0.7f, 6, 7, 0.7f}, {-3.3f, 1e6f, 1000, 1001, 1e6f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(surface_coord(c.lo, c.hi, c.i, c.n), c.expected) << c.lo << ".." << c.hi << " " << c.i << "/" << c.n;
}

// Inputs a (0..10), b (-1..1), c (0..4); output y concluded by rules that
// need a below 6, output z only by a rule on c. Above a = 6 nothing fires
// for y.
ProjectBuilder three_inputs()
{
    ProjectBuilder b("S.FPL", 3, 2);
    b.input(0, "a", 0, 10, {{"lo", {0, 0, 2, 6}}, {"mid", {2, 4, 4, 6}}})
        .input(1, "b", -1, 1, {{"neg", {-1, -1, -1, 1}}, {"pos", {-1, 1, 1, 1}}})
        .input(2, "c", 0, 4, {{"any", {0, 0, 4, 4}}, {"hi", {2, 4, 4, 4}}})
        .output(0, "y", 0, 100, {{"low", 10}, {"high", 90}})
        .output(1, "z", 0, 1, {{"one", 1}})
        .rule("0 0 - | 0 -")
        .rule("1 1 - | 1 -")
        .rule("0 1 1 | 1 -")
        .rule("- - 1 | - 0");
    return b;
}

TEST(SurfaceEval, EveryPointIsTheInferenceAtThatPoint)
{
    struct Case {
        surface_axes axes;
        float fixed_c;
    } cases[] = {
        {{0, 0, 1, 11, 5}, 0.0f},
        {{0, 0, 1, 7, 4}, 3.0f},   // the third rule fires too
        {{0, 1, 0, 5, 9}, 3.0f},   // axes swapped
        {{1, 2, 0, 3, 3}, 0.0f},   // z over c and a; nothing fires below c = 2
    };
    for (const Case& c : cases) {
        fuzzy_project p = three_inputs().p;
        const surface_axes& a = c.axes;
        const float inputs[MAX_INPUTS] = {7.0f, 0.5f, c.fixed_c};
        std::vector<float> values(a.nx * a.ny);
        surface_eval(a, inputs, values.data(), p);
        int undefined = 0;
        for (int iy = 0; iy < a.ny; ++iy)
            for (int ix = 0; ix < a.nx; ++ix) {
                float point[MAX_INPUTS] = {7.0f, 0.5f, c.fixed_c};
                point[a.xin] = surface_coord(p.gri[a.xin][0], p.gri[a.xin][1], ix, a.nx);
                point[a.yin] = surface_coord(p.gri[a.yin][0], p.gri[a.yin][1], iy, a.ny);
                float out[MAX_OUTPUTS] = {-1e9f, -1e9f, -1e9f, -1e9f};
                modfuzzy(point, out, p);
                const float v = values[iy * a.nx + ix];
                if (out[a.output] == -1e9f) {
                    EXPECT_TRUE(std::isnan(v)) << ix << "," << iy << ": " << v;
                    ++undefined;
                } else {
                    EXPECT_EQ(v, out[a.output]) << ix << "," << iy;
                }
            }
        // Each case crosses a region where nothing fires.
        EXPECT_GT(undefined, 0);
        EXPECT_LT(undefined, a.nx * a.ny);
    }
}

TEST(SurfaceValue, LeavesTheActivationsOfItsPoint)
{
    fuzzy_project p = three_inputs().p;
    const float point[MAX_INPUTS] = {4.0f, 1.0f, 4.0f};
    EXPECT_FLOAT_EQ(surface_value(0, point, p), 90.0f);
    EXPECT_FLOAT_EQ(p.regelakt[0], 0.0f);
    EXPECT_FLOAT_EQ(p.regelakt[1], 0.5f);
    EXPECT_FLOAT_EQ(p.regelakt[2], 0.25f);
    EXPECT_FLOAT_EQ(surface_value(1, point, p), 1.0f);
}

}  // namespace
