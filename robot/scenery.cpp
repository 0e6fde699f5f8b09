// Scenery: static geometry read after a robot and merged into the robot's
// line and solid objects, after the robot's own vertices, lines, triangles
// and colours.
#include "robot.h"

#include "common.h"
#include "file_fields.h"

#include <cstring>

namespace {

// Where a scenery file states its number of surfaces, the line a scenery
// whose solids exceed the renderer's bounds is refused at.
constexpr std::int16_t SurfacesCountLine = 6;

}  // namespace

std::int16_t RobotClass::OpenScene(const char* SceneFileName)
{
    ExceededLimit.clear();
    LineFile in(SceneFileName);
    if (!in.IsOpen()) return -1;
    auto failed = [&] {
        ExceededLimit = in.Reason();
        return std::int16_t(in.Line());
    };

    in.SkipLines(2);
    if (!ReadName(in, ScnName, sizeof ScnName) ||
        !ReadCount(in, nScenePoints, 1, MaxCount, Limits::Count("points")) ||
        !ReadCount(in, nSceneLines, 0, MaxCount, Limits::Count("lines")) ||
        !ReadCount(in, nSceneSurfaces, 0, MaxCount, Limits::Count("surfaces")) ||
        // The scenery's colours follow the robot's in one palette.
        !ReadCount(in, nSceneColors, 0, MaxColors - nColors, Limits::Colours()))
        return failed();
    const int P = nScenePoints;
    ScnWireFrame->Vertices = std::int16_t(P);
    RbtRendLines->Vertices = RbtRendSolid->Vertices = std::int16_t(nPoints + P);
    RbtRendSolid->NumColors = std::int16_t(nColors + nSceneColors);

    in.SkipLines(1);
    auto storePoint = [&](int k, const VECTOR& p) {
        ScnWireFrame->Points[k + 1] = p;
        RbtRendLines->Points[nPoints + k + 1] = RbtRendSolid->Points[nPoints + k + 1] = p;
    };
    if (!ReadPoints(in, P, P, storePoint)) return failed();

    in.SkipLines(1);
    ScnWireFrame->Length = 0;
    RbtRendLines->Length = RbtLinesLength;
    auto addLine = [&](int p1, int p2) {
        if (!AppendGroup(*ScnWireFrame, {p1 + 1, p2 + 1, -1}))
            return in.Refuse(Limits::Connections("The scenery's lines"));
        return AppendGroup(*RbtRendLines, {nPoints + p1 + 1, nPoints + p2 + 1, -1}) ||
               in.Refuse(Limits::Connections("The robot's and the scenery's lines together"));
    };
    if (!ReadLines(in, nSceneLines, P, addLine)) return failed();

    in.SkipLines(1);
    RbtRendSolid->Length = RbtSolidLength;
    auto addSurface = [&](const SurfaceLine& s) {
        const int c = int(s.code);
        auto addEdge = [&](int first, int second) {
            return AppendGroup(*ScnWireFrame, {first + 1, second + 1, c}) ||
                   in.Refuse(Limits::Connections("The scenery's lines"));
        };
        const int base = nPoints + 1;
        auto addTriangle = [&](int p1, int p2, int p3) {
            return AppendGroup(*RbtRendSolid, {base + p1, base + p2, base + p3, c - nColors}) ||
                   in.Refuse(Limits::Connections("The robot's and the scenery's solids together"));
        };
        return ForEachEdge(s, addEdge) && ForEachFanTriangle(s, addTriangle);
    };
    if (!ReadSurfaces(in, nSceneSurfaces, P, nColors, addSurface)) return failed();
    // Built with the robot as it was last drawn; a scenery refused for its
    // solids leaves the robot to be drawn alone.
    if (!BuildSolids()) {
        EraseScene();
        return SurfacesCountLine;
    }

    in.SkipLines(1);
    if (!ReadPalette(in, nSceneColors, RbtRendSolid->ColorPal + nColors + 1)) return failed();
    return 0;
}

void RobotClass::EraseScene()
{
    RbtRendLines->Vertices = RbtRendSolid->Vertices = nPoints;
    RbtRendSolid->NumColors = nColors;
    RbtRendLines->Length = RbtLinesLength;
    RbtRendSolid->Length = RbtSolidLength;
}
