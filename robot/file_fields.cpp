/*
 * Turns lines of the model and card files into checked values. Each line reader first tests AtEnd,
 * then scans, then checks any range, and calls NextLine last, so after a refusal the line number
 * still names the offending line. Lists are handed on through callbacks one line at a time, after
 * their indices have been checked, and what was stored before a failing line stays stored.
 * ReadCount and ReadSurface can also record a reason when a capacity is exceeded.
 */
#include "file_fields.h"

#include <cstring>

namespace {

// The first two numbers are vertices whatever their sign; a line that ends
// before the negative code, or lists too many vertices, is no surface.
bool ReadSurface(LineFile& in, SurfaceLine& surface)
{
    std::FILE* file = in.File();
    surface.n = 0;
    long value = 0;
    for (int i = 0; i < 2; ++i) {
        if (!FReadInteger(file, value)) return false;
        surface.v[surface.n++] = value;
    }
    for (;;) {
        if (!FReadInteger(file, value)) return false;
        if (value < 0) {
            surface.code = value;
            return true;
        }
        // Tested after the sign, so a surface with exactly MaxSurfaceVertices vertices can still
        // be closed by its colour code.
        if (surface.n == MaxSurfaceVertices) return in.Refuse(Limits::SurfaceVertices());
        surface.v[surface.n++] = value;
    }
}

}  // namespace

namespace Limits {

std::string Joints()
{
    return "A robot has at most " + std::to_string(MaxJoints) + " joints.";
}

std::string Count(const char* what)
{
    return "A file has at most " + std::to_string(MaxCount) + " " + what + ".";
}

std::string Colours()
{
    return "The robot and the scenery have at most " + std::to_string(MaxColors) + " colours together.";
}

std::string SurfaceVertices()
{
    return "A surface has at most " + std::to_string(MaxSurfaceVertices) + " vertices.";
}

std::string Connections(const char* object)
{
    return std::string(object) + " hold at most " + std::to_string(TThreeD::Capacity) + " connections.";
}

std::string SolidPieces(int triangles)
{
    return "Solid drawing cuts the " + std::to_string(triangles) + " triangles into at most " +
           std::to_string(triangles * TThreeDSolid::PiecesPerTriangle) + " pieces (" +
           std::to_string(TThreeDSolid::PiecesPerTriangle) + " for each).";
}

std::string SolidDepth()
{
    return "Solid drawing sorts the triangles at most " + std::to_string(TThreeDSolid::MaxDepth) +
           " levels deep.";
}

}  // namespace Limits

bool ReadName(LineFile& in, char* name, std::size_t capacity)
{
    if (in.AtEnd()) return false;
    char text[StringCapacity + 1];
    if (FReadString(in.File(), text)) {
        // capacity counts the terminator: a 100-byte field takes at most 99 characters. A longer
        // name is refused, not cut.
        if (std::strlen(text) >= capacity) return false;
        std::strcpy(name, text);
    }
    in.NextLine();
    return true;
}

bool ReadCount(LineFile& in, std::int16_t& field, long lo, long hi, const std::string& limit)
{
    // Held as a long so that the range is tested before narrowing; 70000 would otherwise lose its
    // upper bits in 16. The field is written only once the value has passed.
    long value = field;
    if (in.AtEnd()) return false;
    FReadLabel(in.File()) && FReadInteger(in.File(), value);
    if (value > hi && !limit.empty()) return in.Refuse(limit);
    if (value < lo || value > hi) return false;
    field = std::int16_t(value);
    in.NextLine();
    return true;
}

bool ReadPositive(LineFile& in, float& field, bool zeroAllowed)
{
    float value = field;
    if (in.AtEnd()) return false;
    FReadLabel(in.File()) && FReadReal(in.File(), value);
    if (zeroAllowed ? value < 0 : value <= 0) return false;
    field = value;
    in.NextLine();
    return true;
}

bool ReadLabelledReal(LineFile& in, float& field)
{
    if (in.AtEnd()) return false;
    FReadLabel(in.File()) && FReadReal(in.File(), field);
    in.NextLine();
    return true;
}

// Vertices 5 7 9 give (7,5), (9,7) and (5,9). With only two vertices the same edge comes twice,
// once each way.
bool ForEachEdge(const SurfaceLine& s, const std::function<bool(int first, int second)>& add)
{
    for (int e = 1; e <= s.n; ++e) {
        const bool closing = e == s.n;
        if (!add(int(closing ? s.v[0] : s.v[e]), int(closing ? s.v[s.n - 1] : s.v[e - 1])))
            return false;
    }
    return true;
}

bool ForEachFanTriangle(const SurfaceLine& s, const std::function<bool(int a, int b, int c)>& add)
{
    for (int e = 2; e < s.n; ++e)
        if (!add(int(s.v[0]), int(s.v[e - 1]), int(s.v[e]))) return false;
    return true;
}

bool ReadPoints(LineFile& in, int count, int points,
                const std::function<void(int k, const VECTOR& p)>& store)
{
    // Kept across lines: a number that cannot be scanned, and those after it, repeat the values of
    // the previous line, or 0 on the first. After "1 2 3 4", the line "2 5" stores (5, 3, 4) at
    // point 2.
    long k = 0;
    float x = 0, y = 0, z = 0;
    for (int n = 0; n < count; ++n) {
        if (in.AtEnd()) return false;
        std::FILE* f = in.File();
        FReadInteger(f, k) && FReadReal(f, x) && FReadReal(f, y) && FReadReal(f, z);
        if (k < 0 || k >= points) return false;
        store(int(k), VECTOR{x, y, z});
        in.NextLine();
    }
    return true;
}

bool ReadLines(LineFile& in, int count, int points, const std::function<bool(int p1, int p2)>& add)
{
    long p1 = 0, p2 = 0;
    for (int n = 0; n < count; ++n) {
        if (in.AtEnd()) return false;
        FReadInteger(in.File(), p1) && FReadInteger(in.File(), p2);
        if (p1 < 0 || p1 >= points || p2 < 0 || p2 >= points || !add(int(p1), int(p2))) return false;
        in.NextLine();
    }
    return true;
}

// A code -c reaches entry colorsBefore + c, which may not exceed MaxColors. If MaxColors were 16
// with 6 entries before, -10 would pass and -11 would not.
bool ReadSurfaces(LineFile& in, int count, int points, int colorsBefore,
                  const std::function<bool(const SurfaceLine& s)>& add)
{
    SurfaceLine s;
    for (int n = 0; n < count; ++n) {
        if (in.AtEnd() || !ReadSurface(in, s)) return false;
        // Codes select palette entries, which end at MaxColors.
        if (s.code < colorsBefore - MaxColors) return false;
        for (int e = 0; e < s.n; ++e)
            if (s.v[e] < 0 || s.v[e] >= points) return false;
        if (!add(s)) return false;
        in.NextLine();
    }
    return true;
}

bool ReadPalette(LineFile& in, int count, RGBCOLOR* palette)
{
    long r = 0, g = 0, b = 0;
    for (int n = 0; n < count; ++n) {
        if (in.AtEnd()) return false;
        std::FILE* f = in.File();
        FReadInteger(f, r) && FReadInteger(f, g) && FReadInteger(f, b);
        palette[n] = RGBCOLOR{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 0};
        in.NextLine();
    }
    return true;
}

bool AppendGroup(TThreeD& obj, std::initializer_list<int> entries)
{
    // Length is the index of the last entry and Connect is filled from 1, so Capacity - 1 entries
    // is the most. Testing the whole group first keeps part of a group from being left behind.
    if (obj.Length + int(entries.size()) > TThreeD::Capacity - 1) return false;
    for (int entry : entries) obj.Connect[++obj.Length] = std::int16_t(entry);
    return true;
}

bool HasEdge(const TThreeD& obj, int a, int b)
{
    // Walks the list as groups of three from index 1, so it must hold nothing else; an incomplete
    // group at the end is passed over.
    for (int i = 1; i + 2 <= obj.Length; i += 3) {
        int u = obj.Connect[i];
        int v = obj.Connect[i + 1];
        if ((u == a && v == b) || (u == b && v == a)) return true;
    }
    return false;
}
