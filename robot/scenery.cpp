// Scenery: static geometry read after a robot and merged into the robot's
// line and solid objects, after the robot's own vertices, lines, triangles
// and colours.
#include "robot.h"

#include "common.h"
#include "geometry_file.h"

#include <cstring>

std::int16_t RobotClass::OpenScene(const char* SceneFileName)
{
    LineFile in(SceneFileName);
    if (!in.IsOpen()) return -1;
    std::FILE* f = in.File();
    auto failed = [&] { return std::int16_t(in.Line()); };

    in.SkipLines(2);
    if (in.AtEnd()) return failed();
    char text[StringCapacity + 1];
    if (FReadString(f, text)) {
        if (std::strlen(text) >= sizeof ScnName) return failed();
        std::strcpy(ScnName, text);
    }
    in.NextLine();

    auto readCount = [&](std::int16_t& field, long lo, long hi) {
        long value = field;
        if (in.AtEnd()) return false;
        ReadLabelledInteger(f, value);
        if (value < lo || value > hi) return false;
        field = std::int16_t(value);
        in.NextLine();
        return true;
    };
    if (!readCount(nScenePoints, 1, MaxCount) || !readCount(nSceneLines, 0, MaxCount) ||
        !readCount(nSceneSurfaces, 0, MaxCount) ||
        // The scenery's colours follow the robot's in one palette.
        !readCount(nSceneColors, 0, MaxColors - nColors))
        return failed();
    const int P = nScenePoints;
    ScnWireFrame->Vertices = std::int16_t(P);
    RbtRendLines->Vertices = RbtRendSolid->Vertices = std::int16_t(nPoints + P);
    RbtRendSolid->NumColors = std::int16_t(nColors + nSceneColors);

    in.SkipLines(1);
    long k = 0;
    float x = 0, y = 0, z = 0;
    for (int n = 0; n < P; ++n) {
        if (in.AtEnd()) return failed();
        FReadInteger(f, k) && FReadReal(f, x) && FReadReal(f, y) && FReadReal(f, z);
        if (k < 0 || k >= P) return failed();
        const VECTOR p{x, y, z};
        ScnWireFrame->Points[k + 1] = p;
        RbtRendLines->Points[nPoints + k + 1] = RbtRendSolid->Points[nPoints + k + 1] = p;
        in.NextLine();
    }

    in.SkipLines(1);
    ScnWireFrame->Length = 0;
    RbtRendLines->Length = RbtLinesLength;
    long p1 = 0, p2 = 0;
    for (int n = 0; n < nSceneLines; ++n) {
        if (in.AtEnd()) return failed();
        FReadInteger(f, p1) && FReadInteger(f, p2);
        if (p1 < 0 || p1 >= P || p2 < 0 || p2 >= P) return failed();
        if (!AppendGroup(*ScnWireFrame, {int(p1) + 1, int(p2) + 1, -1}) ||
            !AppendGroup(*RbtRendLines, {nPoints + int(p1) + 1, nPoints + int(p2) + 1, -1}))
            return failed();
        in.NextLine();
    }

    in.SkipLines(1);
    RbtRendSolid->Length = RbtSolidLength;
    SurfaceLine s;
    for (int n = 0; n < nSceneSurfaces; ++n) {
        if (in.AtEnd() || !ReadSurface(f, s)) return failed();
        if (nColors - s.code > MaxColors) return failed();
        for (int e = 0; e < s.n; ++e)
            if (s.v[e] < 0 || s.v[e] >= P) return failed();
        const int c = int(s.code);
        for (int e = 1; e <= s.n; ++e) {
            const long first = e < s.n ? s.v[e] : s.v[0];
            const long second = e < s.n ? s.v[e - 1] : s.v[s.n - 1];
            if (!AppendGroup(*ScnWireFrame, {int(first) + 1, int(second) + 1, c})) return failed();
        }
        const int base = nPoints + 1;
        for (int e = 2; e < s.n; ++e)
            if (!AppendGroup(*RbtRendSolid, {base + int(s.v[0]), base + int(s.v[e - 1]),
                                             base + int(s.v[e]), c - nColors}))
                return failed();
        in.NextLine();
    }

    in.SkipLines(1);
    long r = 0, g = 0, b = 0;
    for (int n = 1; n <= nSceneColors; ++n) {
        if (in.AtEnd()) return failed();
        FReadInteger(f, r) && FReadInteger(f, g) && FReadInteger(f, b);
        RbtRendSolid->ColorPal[nColors + n] =
            RGBCOLOR{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 0};
        in.NextLine();
    }
    return 0;
}

void RobotClass::EraseScene()
{
    RbtRendLines->Vertices = RbtRendSolid->Vertices = nPoints;
    RbtRendSolid->NumColors = nColors;
    RbtRendLines->Length = RbtLinesLength;
    RbtRendSolid->Length = RbtSolidLength;
}
