// Lines of the robot, scenery and I/O card files shared by their readers.
// Each reads the line it stands on and finishes it; false means the line is
// bad (or missing), and the reader answers with its number.
#pragma once

#include "common.h"
#include "robot.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>

// The second line of a loading message when a file goes beyond one of the
// model's fixed capacities.
namespace Limits {
std::string Joints();
std::string Count(const char* what);  // points, lines, surfaces of a file
std::string Colours();                // the robot's and the scenery's together
std::string SurfaceVertices();
std::string Connections(const char* object);
// The bounds of the solid drawing's BSP tree, for triangles given.
std::string SolidPieces(int triangles);
std::string SolidDepth();
}  // namespace Limits

// The name in double quotes; a line without quotes keeps the old name.
bool ReadName(LineFile& in, char* name, std::size_t capacity);
// "label : integer" with lo <= value <= hi; an unreadable value keeps the
// field's old value, which must then pass. When hi is a capacity, limit names
// it and a larger value is refused with that reason.
bool ReadCount(LineFile& in, std::int16_t& field, long lo, long hi, const std::string& limit = {});
// "label : real", likewise; zeroAllowed admits 0 besides positive values.
bool ReadPositive(LineFile& in, float& field, bool zeroAllowed);
bool ReadLabelledReal(LineFile& in, float& field);

// A surface line: vertices s1 s2 ... sn followed by a negative colour code.
struct SurfaceLine {
    int n = 0;
    long v[MaxSurfaceVertices] = {};
    long code = 0;
};

// The surface's edges (s(i), s(i-1)) for i = 2..n, then the closing edge
// (s1, sn), and its fan of triangles (s1, s(i-1), s(i)) for i = 3..n; each
// stops at the first that add refuses.
bool ForEachEdge(const SurfaceLine& s, const std::function<bool(int first, int second)>& add);
bool ForEachFanTriangle(const SurfaceLine& s, const std::function<bool(int a, int b, int c)>& add);

// count lines "k x y z" with 0 <= k < points, each handed to store.
bool ReadPoints(LineFile& in, int count, int points,
                const std::function<void(int k, const VECTOR& p)>& store);
// count lines "p1 p2" with both ends below points; add answers whether the
// line still fits.
bool ReadLines(LineFile& in, int count, int points, const std::function<bool(int p1, int p2)>& add);
// count surface lines of at most MaxSurfaceVertices vertices that lie below
// points and whose colour code selects a palette entry up to MaxColors after
// colorsBefore entries; add answers whether the surface still fits.
bool ReadSurfaces(LineFile& in, int count, int points, int colorsBefore,
                  const std::function<bool(const SurfaceLine& s)>& add);
// count lines "r g b" into palette[0 .. count-1].
bool ReadPalette(LineFile& in, int count, RGBCOLOR* palette);

// Appends entries to obj's connection list; false, with the list unchanged,
// when they would not fit.
bool AppendGroup(TThreeD& obj, std::initializer_list<int> entries);

// True when obj holds a group of three whose first two entries are a and b in
// either order.
bool HasEdge(const TThreeD& obj, int a, int b);
