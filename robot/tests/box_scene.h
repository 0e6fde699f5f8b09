// Generated solid scenes for the painting-order tests and the benchmark:
// closed boxes, one in each cell of a grid, so that no two intersect.
#pragma once

#include "solid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

struct SceneTriangle {
    std::array<VECTOR, 3> v;
    std::int16_t color;
};

// Turned: each box of random size turned about z by a random angle; the
// planes of its faces cut through many others, so building splits a lot.
// Aligned: axis-parallel boxes whose extent along each axis depends only on
// its cell's index along that axis, so every face plane either holds faces
// of other boxes or passes between them, and nothing is split.
enum class BoxLayout { Turned, Aligned };

// Boxes in a grid of cells around (0, 0, 400), 12 triangles each.
inline std::vector<SceneTriangle> BoxScene(int boxes, unsigned seed, double extent = 600.0,
                                           BoxLayout layout = BoxLayout::Turned)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int n = 1;
    while (n * n * n < boxes)
        ++n;
    const double cell = extent / n;
    // Half sizes per cell index along each axis, for the aligned layout.
    std::vector<double> axis_half[3];
    for (auto& halves : axis_half)
        for (int i = 0; i < n; ++i)
            halves.push_back(cell * (0.15 + 0.3 * unit(rng)));
    std::vector<SceneTriangle> scene;
    for (int b = 0; b < boxes; ++b) {
        const VECTOR centre{-extent / 2 + cell * (b % n + 0.5),
                            -extent / 2 + cell * (b / n % n + 0.5),
                            400 - extent / 2 + cell * (b / (n * n) + 0.5)};
        // Half-diagonal below half a cell keeps every turn inside the cell.
        const bool turned = layout == BoxLayout::Turned;
        const double hx = turned ? cell * (0.1 + 0.22 * unit(rng)) : axis_half[0][b % n];
        const double hy = turned ? cell * (0.1 + 0.22 * unit(rng)) : axis_half[1][b / n % n];
        const double hz = turned ? cell * (0.1 + 0.3 * unit(rng)) : axis_half[2][b / (n * n)];
        const double turn = turned ? unit(rng) * M_PI : 0.0;
        const double c = std::cos(turn), s = std::sin(turn);
        VECTOR k[8];
        for (int i = 0; i < 8; ++i) {
            const double x = (i & 1 ? hx : -hx), y = (i & 2 ? hy : -hy), z = (i & 4 ? hz : -hz);
            k[i] = {centre.x + c * x - s * y, centre.y + s * x + c * y, centre.z + z};
        }
        const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
        const std::int16_t color = std::int16_t(1 + b % 6);
        for (const auto& f : faces) {
            scene.push_back({{k[f[0]], k[f[1]], k[f[2]]}, color});
            scene.push_back({{k[f[0]], k[f[2]], k[f[3]]}, color});
        }
    }
    // Each list's first triangle splits it; in random order the tree comes
    // out balanced, as a search tree does from keys in random order.
    std::shuffle(scene.begin(), scene.end(), rng);
    return scene;
}

// Large triangles that cross each other, so building has to split.
inline std::vector<SceneTriangle> CrossingScene(int triangles, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> coord(-250.0, 250.0);
    std::vector<SceneTriangle> scene;
    for (int t = 0; t < triangles; ++t) {
        SceneTriangle tri{};
        for (VECTOR& v : tri.v)
            v = {coord(rng), coord(rng), 400 + coord(rng)};
        tri.color = std::int16_t(1 + t % 6);
        scene.push_back(tri);
    }
    return scene;
}

inline void LoadScene(TThreeDSolid& solid, const std::vector<SceneTriangle>& scene)
{
    solid.DisposeAll();
    for (const SceneTriangle& t : scene)
        solid.AddTriangle(t.v[0], t.v[1], t.v[2], t.color);
    solid.BuildTree();
    const RGBCOLOR palette[6] = {{200, 40, 40, 0}, {40, 160, 40, 0}, {40, 40, 200, 0},
                                 {200, 200, 40, 0}, {40, 200, 200, 0}, {200, 40, 200, 0}};
    for (int i = 0; i < 6; ++i)
        solid.ColorPal[i + 1] = palette[i];
    solid.NumColors = 6;
}

// The four view cameras of the station.
inline const std::array<VECTOR, 4>& ViewEyes()
{
    static const std::array<VECTOR, 4> eyes = {
        VECTOR{0.1, -1600, 400}, VECTOR{-900, -1200, 900}, VECTOR{600, -1400, 900},
        VECTOR{0.1, 0.1, 2000}};
    return eyes;
}

inline void SetView(TThreeD& object, const VECTOR& eye, int width, int height)
{
    object.From = eye;
    object.At = {0, 0, 400};
    object.UpdateWinExt(std::int16_t(width), std::int16_t(height));
    object.SetEye();
}
