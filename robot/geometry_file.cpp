/*
 * Scans labelled numbers and surface lines from a plain stdio file and extends connection lists;
 * it counts no lines, so the caller moves to the next one.
 */
#include "geometry_file.h"

bool ReadLabelledInteger(std::FILE* file, long& value)
{
    return FReadLabel(file) && FReadInteger(file, value);
}

bool ReadLabelledReal(std::FILE* file, float& value)
{
    return FReadLabel(file) && FReadReal(file, value);
}

bool ReadSurface(std::FILE* file, SurfaceLine& surface)
{
    surface.n = 0;
    long value = 0;
    // The first two numbers are vertices whatever their sign.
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
        // Comes after the sign test, so a full surface can still be closed by its colour code.
        if (surface.n == MaxSurfaceVertices) return false;
        surface.v[surface.n++] = value;
    }
}

bool AppendGroup(TThreeD& obj, std::initializer_list<int> entries)
{
    // Connect is filled from index 1, so its last usable index is Capacity - 1.
    if (obj.Length + int(entries.size()) > TThreeD::Capacity - 1) return false;
    for (int entry : entries) obj.Connect[++obj.Length] = std::int16_t(entry);
    return true;
}

bool HasEdge(const TThreeD& obj, int a, int b)
{
    for (int i = 1; i + 2 <= obj.Length; i += 3) {
        int u = obj.Connect[i];
        int v = obj.Connect[i + 1];
        // The third entry of the group plays no part in the match.
        if ((u == a && v == b) || (u == b && v == a)) return true;
    }
    return false;
}
