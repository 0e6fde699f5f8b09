// Reading robot and scenery files. A scenery is static geometry read after a
// robot and merged into the robot's line and solid objects, after the
// robot's own vertices, lines, triangles and colours.
#include "robot.h"

#include "common.h"
#include "file_fields.h"

#include <cstring>

namespace {

// The code of a plain line in a line group; a surface's edges carry its colour.
constexpr int LineCode = -1;

// Where a robot file states its number of surfaces: a file whose solids
// cannot be drawn within the renderer's bounds is refused there.
constexpr std::int16_t RobotSurfacesLine = 7;

// The built-in robot's gripper joint.
constexpr float GripperMin = -15.0f;
constexpr float GripperMax = 50.0f;
constexpr float GripperStep = 0.007353f;
constexpr float GripperRate = 2000.0f;
constexpr float GripperStart = 50.0f;

// Where a scenery file states its number of surfaces, the line a scenery
// whose solids exceed the renderer's bounds is refused at.
constexpr std::int16_t ScenerySurfacesLine = 6;

}  // namespace

// Returns 0 when the robot is loaded, -1 when the file cannot be opened, and otherwise the line it
// was refused at. Sections are read in file order because later ones depend on earlier ones:
// counts bound the tables, and joint types decide how the start pose is taken.
std::int16_t RobotClass::OpenRobot(const char* RobotFileName)
{
    ExceededLimit.clear();
    LineFile in(RobotFileName);
    if (!in.IsOpen()) return -1;
    std::FILE* f = in.File();
    auto failed = [&] {
        ExceededLimit = in.Reason();
        return std::int16_t(in.Line());
    };

    in.SkipLines(2);
    if (!ReadName(in, RbtName, sizeof RbtName) || !ReadCount(in, nJoints, 1, MaxJoints, Limits::Joints()))
        return failed();
    const int J = nJoints;
    // The built-in robot has six motors whatever its joint count, because the gripper is driven
    // but is not part of the frame chain.
    nMotors = std::uint8_t(IsQuorvel() ? 6 : J);
    nLinks = std::int16_t(J + 1);
    if (!ReadCount(in, nPoints, 0, MaxCount, Limits::Count("points")) ||
        !ReadCount(in, nLines, 0, MaxCount, Limits::Count("lines")) ||
        !ReadCount(in, nSurfaces, 0, MaxCount, Limits::Count("surfaces")) ||
        !ReadCount(in, nColors, 0, MaxColors, Limits::Colours()))
        return failed();
    // Every group of vertices is numbered from 1 in the drawable objects, while the file's points
    // are handled from 0, hence the + 1 throughout the code below.
    const int P = nPoints;
    RbtWireFrame->Vertices = RbtRendLines->Vertices = RbtRendSolid->Vertices = std::int16_t(P);
    RbtRendSolid->NumColors = nColors;

    in.SkipLines(2);
    long i = 0;
    float low = 0, high = 0, zero = 0, step = 0, rate = 0;
    char type[StringCapacity + 1] = "";
    for (int n = 0; n < J; ++n) {
        if (in.AtEnd()) return failed();
        FReadInteger(f, i) && FReadReal(f, low) && FReadReal(f, high) && FReadReal(f, zero) &&
            FReadReal(f, step) && FReadReal(f, rate);
        FReadString(f, type);
        // Rows are stored under the joint number they state, so their order is free and a repeated
        // number overwrites the earlier row. The number is checked here before it is used as an
        // index.
        if (i < 1 || i > J || rate <= 0 || low > high) return failed();
        JointMin[i] = low;
        JointMax[i] = high;
        JointZero[i] = zero;
        Steps2Q[i] = step;
        MaxRate[i] = rate;
        if (EqualNoCase(type, "ROTARY"))
            TypeOfJoint[i] = RotaryJoint;
        else if (EqualNoCase(type, "PRISMATIC"))
            TypeOfJoint[i] = PrismaticJoint;
        else
            return failed();
        // Rotary values arrive in degrees and are kept in radians, so a limit of 90 becomes about
        // 1.5708. The step size is scaled too, which makes StepsToJoint return radians; MaxRate is
        // left as read.
        if (TypeOfJoint[i] == RotaryJoint) {
            Steps2Q[i] *= DegToRad;
            JointMin[i] *= DegToRad;
            JointMax[i] *= DegToRad;
            JointZero[i] *= DegToRad;
        }
        in.NextLine();
    }

    // This comes after the joint table so that the gripper's fixed values win over any row read
    // for joint 6.
    if (IsQuorvel()) {
        TypeOfJoint[6] = PrismaticJoint;
        JointMin[6] = GripperMin;
        JointMax[6] = GripperMax;
        Steps2Q[6] = GripperStep;
        MaxRate[6] = GripperRate;
        q0[6] = GripperStart;
    }

    in.SkipLines(2);
    float d = 0, alpha = 0, theta = 0, a = 0;
    for (int n = 0; n < J; ++n) {
        if (in.AtEnd()) return failed();
        FReadInteger(f, i) && FReadReal(f, d) && FReadReal(f, alpha) && FReadReal(f, theta) &&
            FReadReal(f, a);
        if (i < 1 || i > J) return failed();
        DHdi[i] = d;
        DHal[i] = a;
        DHai[i] = alpha * DegToRad;
        DHth[i] = theta * DegToRad;
        // The start pose takes the table entry that CalculateFrames replaces with the joint value,
        // so at q0 the frames are those of the table itself. The joint types must be known by now.
        q0[i] = TypeOfJoint[i] == RotaryJoint ? DHth[i] : DHdi[i];
        in.NextLine();
    }

    in.SkipLines(1);
    if (!ReadLabelledReal(in, OnVoltage) || !ReadLabelledReal(in, OffVoltage) ||
        !ReadLabelledReal(in, MinPulseWidth))
        return failed();

    in.SkipLines(1);
    int total = 0;
    for (int link = 0; link <= J; ++link) {
        // The upper bound shrinks as points are handed out, so the running total cannot pass P.
        if (!ReadCount(in, nPointsPerLink[link], 0, P - total)) return failed();
        total += nPointsPerLink[link];
        // The links must use up every point: with P = 10 and links of 4, 3 and 2, the total of 9
        // is refused at the last count.
        if (link == J && total != P) return std::int16_t(in.Line() - 1);
    }
    // Link 0 is the fixed base and its points come first, so an index below basePoints is enough
    // to tell a base point from an arm point.
    const int basePoints = nPointsPerLink[0];
    BasWireFrame->Vertices = std::int16_t(basePoints);

    in.SkipLines(1);
    auto storePoint = [&](int k, const VECTOR& p) {
        RbtPntRel[k] = p;
        RbtWireFrame->Points[k + 1] = RbtRendLines->Points[k + 1] = RbtRendSolid->Points[k + 1] = p;
        if (k < basePoints) BasWireFrame->Points[k + 1] = p;
    };
    if (!ReadPoints(in, P, P, storePoint)) return failed();

    in.SkipLines(1);
    RbtWireFrame->Length = BasWireFrame->Length = RbtRendLines->Length = 0;
    auto addLine = [&](int p1, int p2) {
        const int u = p1 + 1, v = p2 + 1;
        // A line with both ends on the base goes to the base wireframe alone, which a moving pass
        // does not redraw. A line with one end on the arm must follow the arm, so it goes to the
        // arm's wireframe and to the lines drawn with the solids.
        if (p1 < basePoints && p2 < basePoints)
            return AppendGroup(*BasWireFrame, {u, v, LineCode}) || in.Refuse(Limits::Connections("The base's lines"));
        return (AppendGroup(*RbtWireFrame, {u, v, LineCode}) && AppendGroup(*RbtRendLines, {u, v, LineCode})) ||
               in.Refuse(Limits::Connections("The robot's lines"));
    };
    if (!ReadLines(in, nLines, P, addLine)) return failed();

    in.SkipLines(1);
    RbtRendSolid->Length = 0;
    auto addSurface = [&](const SurfaceLine& s) {
        const int c = int(s.code);
        auto addEdge = [&](int first, int second) {
            const int u = first + 1, v = second + 1;
            if (first < basePoints && second < basePoints)
                return AppendGroup(*BasWireFrame, {u, v, c}) || in.Refuse(Limits::Connections("The base's lines"));
            // An edge already in the arm's wireframe counts as success and is not added again,
            // which saves room where surfaces meet.
            return HasEdge(*RbtWireFrame, u, v) || AppendGroup(*RbtWireFrame, {u, v, c}) ||
                   in.Refuse(Limits::Connections("The robot's lines"));
        };
        auto addTriangle = [&](int p1, int p2, int p3) {
            return AppendGroup(*RbtRendSolid, {p1 + 1, p2 + 1, p3 + 1, c}) ||
                   in.Refuse(Limits::Connections("The solids"));
        };
        return ForEachEdge(s, addEdge) && ForEachFanTriangle(s, addTriangle);
    };
    if (!ReadSurfaces(in, nSurfaces, P, 0, addSurface)) return failed();
    // These lengths mark where the robot's own groups end. OpenScene appends from here and
    // EraseScene cuts back to here.
    RbtSolidLength = RbtRendSolid->Length;
    RbtLinesLength = RbtRendLines->Length;
    // Built in the pose the robot is first drawn in, so that a robot that
    // loads is a robot that can be drawn.
    for (int i = 1; i <= nMotors; ++i) aq[i] = q0[i];
    // BuildSolids has already set ExceededLimit, so the line is returned directly; going through
    // failed would overwrite that text with the reader's reason.
    if (!BuildSolids()) return RobotSurfacesLine;

    in.SkipLines(1);
    // Palette entry 0 stays unused, so colours start at 1. Reading them after the solids are built
    // works because triangles hold a colour index, not a colour.
    if (!ReadPalette(in, nColors, RbtRendSolid->ColorPal + 1)) return failed();
    return 0;
}

// Needs a loaded robot, since nPoints, nColors and the two saved lengths say where the scenery
// starts in the shared objects. Results are as for OpenRobot: 0, -1 or a line number.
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
    // The shared objects hold the robot's points first: with nPoints = 100, scenery point 0
    // becomes vertex 101 there but vertex 1 in the scenery's own wireframe.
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
    // Starting again from the robot's length drops the lines of a scenery read earlier.
    RbtRendLines->Length = RbtLinesLength;
    auto addLine = [&](int p1, int p2) {
        if (!AppendGroup(*ScnWireFrame, {p1 + 1, p2 + 1, LineCode}))
            return in.Refuse(Limits::Connections("The scenery's lines"));
        return AppendGroup(*RbtRendLines, {nPoints + p1 + 1, nPoints + p2 + 1, LineCode}) ||
               in.Refuse(Limits::Connections("The robot's and the scenery's lines together"));
    };
    if (!ReadLines(in, nSceneLines, P, addLine)) return failed();

    in.SkipLines(1);
    // As with the lines, an earlier scenery's triangles are dropped before new ones are added.
    RbtRendSolid->Length = RbtSolidLength;
    auto addSurface = [&](const SurfaceLine& s) {
        const int c = int(s.code);
        auto addEdge = [&](int first, int second) {
            return AppendGroup(*ScnWireFrame, {first + 1, second + 1, c}) ||
                   in.Refuse(Limits::Connections("The scenery's lines"));
        };
        const int base = nPoints + 1;
        auto addTriangle = [&](int p1, int p2, int p3) {
            // Colour codes are negated when the solid is read, so subtracting nColors moves them
            // up the palette. With nColors = 4, code -2 is stored as -6 and paints with entry 6,
            // the scenery's second colour.
            return AppendGroup(*RbtRendSolid, {base + p1, base + p2, base + p3, c - nColors}) ||
                   in.Refuse(Limits::Connections("The robot's and the scenery's solids together"));
        };
        return ForEachEdge(s, addEdge) && ForEachFanTriangle(s, addTriangle);
    };
    if (!ReadSurfaces(in, nSceneSurfaces, P, nColors, addSurface)) return failed();
    // Built with the robot as it was last drawn; a scenery refused for its
    // solids leaves the robot to be drawn alone.
    if (!BuildSolids()) {
        // Only the shared counts are cut back; the reason set by BuildSolids is kept for the
        // caller.
        EraseScene();
        return ScenerySurfacesLine;
    }

    in.SkipLines(1);
    if (!ReadPalette(in, nSceneColors, RbtRendSolid->ColorPal + nColors + 1)) return failed();
    return 0;
}

// Cuts the shared objects back to the robot by resetting counts; the scenery's data stays in the
// arrays beyond them. The solid's tree still holds the scenery's triangles until PlaceSolids reads
// the object again, which Draw does before showing solids.
void RobotClass::EraseScene()
{
    RbtRendLines->Vertices = RbtRendSolid->Vertices = nPoints;
    RbtRendSolid->NumColors = nColors;
    RbtRendLines->Length = RbtLinesLength;
    RbtRendSolid->Length = RbtSolidLength;
}
