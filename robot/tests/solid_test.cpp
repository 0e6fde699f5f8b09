/*
 * Tests the solid renderer from the triangle list to the painted polygons. Triangles enter through
 * the connection list or AddTriangle and are kept on the master list TriL; building sorts them
 * into the tree at Tree by the side of each splitter's plane, cutting those that cross it. View
 * then walks the tree from the eye and paints to a canvas that records the calls, so the tests can
 * count and inspect polygons. Eye, target and window are set before painting. A replaced
 * allocation function lets one chosen allocation fail.
 */
#include "solid.h"

#include "alerts.h"
#include "box_scene.h"
#include "recording_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

// The nothrow allocation (the renderer's only kind) at which the countdown
// reaches zero fails; -1 never fails.
static int nothrow_countdown = -1;

// This replaces the nothrow operator new for the whole test program. With the countdown at 2, two
// allocations succeed and the third returns null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (nothrow_countdown == 0) {
        // Back to -1, so one arming causes exactly one failure and the code under test can go on
        // allocating.
        nothrow_countdown = -1;
        return nullptr;
    }
    if (nothrow_countdown > 0)
        --nothrow_countdown;
    // The function is noexcept, so an exception leaving it would end the program. Taking the
    // memory from the ordinary operator new keeps it fit for the ordinary delete.
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace {

// Builds a triangle whose plane holds the points p with Normal * p + d = 0. For corners (0,0,0),
// (1,0,0), (0,1,0) the cross product of (-1,0,0) and (0,-1,0) is (0,0,1), so the corner order
// decides which side is the outside.
TRIANGLE Plane(VECTOR v1, VECTOR v2, VECTOR v3)
{
    TRIANGLE t{v1, v2, v3, {}, 0.0, {}, 1, nullptr};
    t.Normal = Cross(Subtract(v1, v2), Subtract(v1, v3));
    Normalize(t.Normal);
    t.d = -Dot(t.Normal, v1);
    return t;
}

// z = 0 with the normal pointing to +z: positive z is the outside.
const TRIANGLE Ground = Plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});

std::vector<TRIANGLE*> Items(TLIST* list)
{
    std::vector<TRIANGLE*> items;
    for (; list; list = list->Next)
        items.push_back(list->T);
    return items;
}

// Only the list cells are deleted. The triangles they point to stay with the solid, whose master
// list holds them too. Next is read before its cell goes.
void Free(TLIST* list)
{
    while (list) {
        TLIST* next = list->Next;
        delete list;
        list = next;
    }
}

int Count(const BSPNode* node)
{
    return node ? 1 + Count(node->Inside) + Count(node->Outside) : 0;
}

int Count(const TRIANGLE* t)
{
    int n = 0;
    for (; t; t = t->Next)
        ++n;
    return n;
}

// The tests compute cut points with their own formula, so the last digits may differ from the
// renderer's.
bool Same(const VECTOR& a, const VECTOR& b)
{
    return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9 && std::fabs(a.z - b.z) < 1e-9;
}

// Receives the alerts for as long as it exists. The destructor clears the receiver instead of
// bringing back an earlier one, so two of these must not be nested.
class CollectAlerts : public Alerts {
public:
    CollectAlerts() { set_alerts(this); }
    ~CollectAlerts() override { set_alerts(nullptr); }
    void exclamation(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

TEST(Solid, ConstructorDefaults)
{
    TThreeDSolid s;
    EXPECT_EQ(s.Ambient, 0.0);
    EXPECT_EQ(s.Diffuse, 0.0);
    EXPECT_EQ(s.Light.x, 500.0);
    EXPECT_EQ(s.Light.y, -600.0);
    EXPECT_EQ(s.Light.z, 800.0);
    EXPECT_EQ(s.NumColors, 0);
    EXPECT_EQ(s.TriL, nullptr);
    EXPECT_EQ(s.Tree, nullptr);
}

TEST(Solid, SignToleranceMakesNearCornersOnPlane)
{
    TThreeDSolid s;
    struct Case {
        double z;
        double sign;
    } cases[] = {{0.0005, 0.0}, {-0.0009, 0.0}, {0.001, 0.001}, {-0.002, -0.002}, {5, 5}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(s.CalcSign({3, 4, c.z}, Ground), c.sign) << c.z;
}

// Corners on the plane have no say, and the others decide the side. If all three lie on it, the
// triangle goes outside.
TEST(Solid, ClassifiesWithoutSplitting)
{
    struct Case {
        const char* what;
        TRIANGLE t;
        bool outside;
    } cases[] = {
        {"coplanar goes outside", Plane({5, 5, 0}, {6, 5, 0}, {5, 6, 0}), true},
        {"touching with one corner, above", Plane({0, 0, 0}, {1, 0, 1}, {0, 1, 1}), true},
        {"touching with one corner, below", Plane({0, 0, 0}, {1, 0, -1}, {0, 1, -1}), false},
        {"corner within tolerance", Plane({0, 0, -0.0005}, {1, 0, 1}, {0, 1, 1}), true},
        {"wholly below", Plane({0, 0, -1}, {1, 0, -2}, {0, 1, -3}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TThreeDSolid s;
        TRIANGLE splitter = Ground;
        TRIANGLE t = c.t;
        TLIST second{&t, nullptr};
        // The first triangle in the list becomes the splitter at the root. Cells and triangles are
        // local variables here, so neither building nor DisposeBSP may delete them.
        TLIST first{&splitter, &second};
        BSPNode* tree = s.MakeBSPTree(&first);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->Tri, &splitter);
        const BSPNode* child = c.outside ? tree->Outside : tree->Inside;
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->Tri, &t);
        EXPECT_EQ(c.outside ? tree->Inside : tree->Outside, nullptr);
        EXPECT_EQ(s.TriL, nullptr); // nothing was split
        s.DisposeBSP(tree);
    }
}

// Coordinates 1e18 apart: the signs say the edge V1 V2 crosses the plane while
// the cut computed along it lies off the edge. Splitting there handed the
// whole triangle on again without end.
TEST(Solid, TriangleWhoseCutFallsOffItsEdgeGoesWhole)
{
    TThreeDSolid s;
    TRIANGLE splitter = Plane({0, -60, -1e18}, {-60, -1, -300}, {3e17, 1e18, 300});
    TRIANGLE t = Plane({3e17, 1e18, 0}, {-60, -60, -1}, {3e17, 1e18, 1});
    TLIST second{&t, nullptr};
    TLIST first{&splitter, &second};
    BSPNode* tree = s.MakeBSPTree(&first);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(s.TriL, nullptr); // nothing was split
    // Which side the triangle goes to is left open. What counts is that it arrives whole, and that
    // building ends.
    const BSPNode* child = tree->Outside ? tree->Outside : tree->Inside;
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Tri, &t);
    s.DisposeBSP(tree);
}

// Corners named V1 V2 V3 and the cut points P, Q; each piece is three names.
TEST(Solid, SplittingTable)
{
    struct Case {
        const char* what;
        VECTOR v1, v2, v3;
        const char* p_edge; // the edge P lies on, "12", "13" or "23"
        const char* q_edge;
        std::vector<std::string> outside, inside;
    } cases[] = {
        {"V1 on the plane", {0, 0, 0}, {1, 0, 1}, {0, 1, -1}, "23", "", {"V1V2P"}, {"V1PV3"}},
        {"V1 on the plane, V2 below", {0, 0, 0}, {1, 0, -1}, {0, 1, 1}, "23", "", {"V1PV3"}, {"V1V2P"}},
        {"V2 on the plane", {0, 0, 2}, {1, 0, 0}, {0, 1, -1}, "13", "", {"V1V2P"}, {"PV2V3"}},
        {"V3 on the plane", {0, 0, -2}, {1, 0, 1}, {0, 1, 0}, "12", "", {"PV2V3"}, {"V1PV3"}},
        {"V1 alone positive", {0, 0, 1}, {1, 0, -1}, {0, 1, -2}, "12", "13", {"V1PQ"}, {"PV3Q", "PV2V3"}},
        {"V1 alone negative", {0, 0, -1}, {1, 0, 1}, {0, 1, 2}, "12", "13", {"PV3Q", "PV2V3"}, {"V1PQ"}},
        {"V2 alone positive", {0, 0, -1}, {1, 0, 3}, {0, 1, -2}, "12", "23", {"PV2Q"}, {"V1PV3", "PQV3"}},
        {"V2 alone negative", {0, 0, 1}, {1, 0, -3}, {0, 1, 2}, "12", "23", {"V1PV3", "PQV3"}, {"PV2Q"}},
        {"V3 alone positive", {0, 0, -1}, {1, 0, -1}, {0, 1, 1}, "23", "13", {"PQV3"}, {"V1V2P", "V1PQ"}},
        {"V3 alone negative", {0, 0, 1}, {1, 0, 2}, {0, 1, -1}, "23", "13", {"V1V2P", "V1PQ"}, {"QPV3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TThreeDSolid s;
        TRIANGLE t = Plane(c.v1, c.v2, c.v3);
        // A digit other than 1 or 2 stands for the third corner.
        auto corner = [&](char n) { return n == '1' ? c.v1 : n == '2' ? c.v2 : c.v3; };
        auto on_plane = [&](const char* edge) {
            const VECTOR a = corner(edge[0]), b = corner(edge[1]);
            // The share of the way from a to b at which z becomes 0. In "V1 alone positive", P has
            // k = 1 / (1 + 1) = 0.5 and lies at (0.5, 0, 0); Q has k = 1 / (1 + 2) and lies at (0,
            // 1/3, 0).
            const double k = a.z / (a.z - b.z);
            return Add(a, Scale(Subtract(b, a), k));
        };
        const VECTOR P = on_plane(c.p_edge);
        // With a corner on the plane there is only one cut, so Q stays a zero vector that no piece
        // names.
        const VECTOR Q = *c.q_edge ? on_plane(c.q_edge) : VECTOR{};
        // Reads one name and moves the position past it: one character for P or Q, two for a
        // corner such as V2, whose digit is then just behind the position.
        auto named = [&](const std::string& names, std::size_t& at) {
            if (names[at] == 'P')
                return ++at, P;
            if (names[at] == 'Q')
                return ++at, Q;
            at += 2;
            return corner(names[at - 1]);
        };
        auto expect_pieces = [&](TLIST* list, const std::vector<std::string>& pieces) {
            const std::vector<TRIANGLE*> items = Items(list);
            ASSERT_EQ(items.size(), pieces.size());
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                std::size_t at = 0;
                // The three reads share the position, so they must happen from left to right.
                // Separate declarators guarantee that order, while arguments of one call would
                // not.
                const VECTOR a = named(pieces[i], at), b = named(pieces[i], at), d = named(pieces[i], at);
                EXPECT_TRUE(Same(items[i]->V1, a) && Same(items[i]->V2, b) && Same(items[i]->V3, d))
                    << pieces[i];
                // Normal, d and colour are carried over from the parent and not worked out from
                // the corners. PQV3 in "V3 alone positive" runs the other way round than its
                // parent, so a normal computed from it would point to the opposite side.
                EXPECT_TRUE(Same(items[i]->Normal, t.Normal));
                EXPECT_EQ(items[i]->d, t.d);
                EXPECT_EQ(items[i]->ColorNdx, t.ColorNdx);
            }
        };
        TLIST* outside = nullptr;
        TLIST* inside = nullptr;
        TLIST** outside_end = &outside;
        TLIST** inside_end = &inside;
        // Split appends at the ends it is given, so the pieces are expected in the order they are
        // made. The signs are computed by the caller, with the tolerance already applied.
        s.Split(outside_end, inside_end, s.CalcSign(c.v1, Ground), s.CalcSign(c.v2, Ground),
                s.CalcSign(c.v3, Ground), Ground, t);
        expect_pieces(outside, c.outside);
        expect_pieces(inside, c.inside);
        // The pieces of both sides are on the master list as well, three for a triangle with two
        // cuts. The cut triangle is a local variable and not among them.
        EXPECT_EQ(Count(s.TriL), int(c.outside.size() + c.inside.size()));
        Free(outside);
        Free(inside);
    }
}

TEST(Solid, ShadingIgnoresWhichFaceIsLit)
{
    TThreeDSolid s;
    s.ColorPal[1] = {200, 0, 0, 0};
    s.ColorPal[2] = {10, 20, 30, 0};
    s.Light = {0, 0, 100};
    // Ambient and diffuse light add a share of 255 to each channel of the palette colour, cut down
    // to a whole number and limited to 255. Ambient 0.3 adds 76.5: 200 becomes 255 and 0 becomes
    // 76. Diffuse 0.5 with the light straight above adds 127.5, so 10 becomes 137.
    struct Case {
        double ambient, diffuse;
        VECTOR normal;
        std::int16_t index;
        ColorRef color;
    } cases[] = {
        {0.3, 0.0, {1, 0, 0}, 1, Rgb(255, 76, 76)}, // edge-on: ambient only
        {0.0, 0.5, {0, 0, 1}, 2, Rgb(137, 147, 157)},
        {0.0, 0.5, {0, 0, -1}, 2, Rgb(137, 147, 157)}, // facing away, lit alike
        {0.0, 0.0, {0, 0, 1}, 2, Rgb(10, 20, 30)}, // the robot's plain palette
        {0.0, 0.0, {0, 0, 1}, 300, Rgb(0, 0, 0)}, // code beyond the palette
    };
    for (const Case& c : cases) {
        s.Ambient = c.ambient;
        s.Diffuse = c.diffuse;
        EXPECT_EQ(s.ComputeColor({0, 0, 0}, c.normal, c.index), c.color) << c.index;
    }
}

// A unit cube of 12 triangles in the connection list, colour -(face+1).
void FillCube(TThreeDSolid& s)
{
    const VECTOR corners[8] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0},
                               {0, 0, 100}, {100, 0, 100}, {100, 100, 100}, {0, 100, 100}};
    // Vertex slots count from 1, as do the numbers in the faces below.
    for (int i = 0; i < 8; ++i)
        s.Points[i + 1] = corners[i];
    s.Vertices = 8;
    // The corners are listed so that the normals point out of the cube. The bottom 1 4 3 2, for
    // example, gets a normal along -z.
    const int faces[6][4] = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                             {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
    int n = 1;
    for (int f = 0; f < 6; ++f) {
        // Cuts the face into two triangles with a common first corner: face 1 4 3 2 gives 1 4 3
        // and 1 3 2.
        for (int k : {1, 2}) {
            s.Connect[n++] = std::int16_t(faces[f][0]);
            s.Connect[n++] = std::int16_t(faces[f][k]);
            s.Connect[n++] = std::int16_t(faces[f][k + 1]);
            s.Connect[n++] = std::int16_t(-(f + 1));
        }
    }
    // n is already one past the last entry, so the length is n - 1 = 48.
    s.Length = std::int16_t(n - 1);
    s.NumColors = 6;
    for (int c = 1; c <= 6; ++c)
        s.ColorPal[c] = {std::uint8_t(40 * c), 0, 0, 0};
}

TEST(Solid, ReadsTrianglesFromTheConnectionList)
{
    TThreeDSolid s;
    FillCube(s);
    s.Read3DObject();
    EXPECT_EQ(Count(s.TriL), 12); // a convex solid never splits
    EXPECT_EQ(Count(s.Tree), 12);
    // The first group is the root splitter; the master list is newest first.
    EXPECT_TRUE(Same(s.Tree->Tri->V1, s.Points[1]) && Same(s.Tree->Tri->V2, s.Points[4]));
    // The last group carries code -6, so the index is the code without its sign.
    EXPECT_EQ(s.TriL->ColorNdx, 6);
    EXPECT_TRUE(Same(s.TriL->Centroid, Divide(Add(Add(s.TriL->V1, s.TriL->V2), s.TriL->V3), 3)));
    EXPECT_NEAR(Mag(s.TriL->Normal), 1.0, 1e-12);
}

// An incomplete group at the end is dropped. Vertex 600 is past the table and vertex 0 before its
// first slot, so these groups are skipped while the good one ahead of them stays.
TEST(Solid, MalformedConnectionListsAreBounded)
{
    struct Case {
        const char* what;
        std::vector<std::int16_t> connect;
        int triangles;
    } cases[] = {
        {"trailing partial group", {1, 2, 3, -1, 1, 2}, 1},
        {"vertex outside the table", {1, 2, 3, -1, 1, 2, 600, -1, 0, 1, 2, -1}, 1},
        {"empty", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TThreeDSolid s;
        FillCube(s);
        s.Length = std::int16_t(c.connect.size());
        for (std::size_t i = 0; i < c.connect.size(); ++i)
            s.Connect[i + 1] = c.connect[i];
        s.Read3DObject();
        EXPECT_EQ(Count(s.TriL), c.triangles);
    }
    TThreeDSolid s;
    FillCube(s);
    // The length claims far more entries than the list can hold. Reading has to stop at the
    // capacity, and a triangle takes 4 entries.
    s.Length = 32000;
    s.Read3DObject();
    EXPECT_LE(Count(s.TriL), TThreeD::Capacity / 4);
}

// Counts levels and not nodes: an empty tree has depth 0, a single node depth 1.
int Depth(const BSPNode* node)
{
    return node ? 1 + std::max(Depth(node->Inside), Depth(node->Outside)) : 0;
}

// Parallel triangles one above the other: each has all the others on one
// side of its plane, so the tree is a chain as deep as there are triangles.
std::vector<SceneTriangle> Stack(int triangles)
{
    std::vector<SceneTriangle> scene;
    for (int k = 0; k < triangles; ++k)
        scene.push_back({{VECTOR{0, 0, double(k)}, VECTOR{100, 0, double(k)}, VECTOR{0, 100, double(k)}}, 1});
    return scene;
}

TEST(Solid, BuildingStaysWithinItsBounds)
{
    // An eye above and in front of everything, so that all is painted.
    TThreeDSolid s;
    s.From = {50, -5000, 5000};
    s.At = {50, 50, 550};
    s.UpdateWinExt(320, 240);
    s.SetEye();

    // Crossing triangles would be cut into ever more pieces; past the bound
    // the rest are painted whole.
    LoadScene(s, CrossingScene(60, 4));
    EXPECT_EQ(s.Exceeded, TThreeDSolid::Bound::Pieces);
    // Given counts the triangles handed in, not the pieces made of them.
    EXPECT_EQ(s.Given(), 60);
    EXPECT_LE(Count(s.TriL), 60 * TThreeDSolid::PiecesPerTriangle);
    RecordingCanvas dc;
    s.View(dc, CanvasPenLines);
    // The eye sees the whole scene, so one polygon is painted for each node of the tree.
    EXPECT_EQ(int(dc.calls.size()), Count(s.Tree));
    EXPECT_GE(Count(s.Tree), 60);

    // Levels below the deepest are left out.
    const int faces = TThreeDSolid::MaxDepth + 100;
    LoadScene(s, Stack(faces));
    EXPECT_EQ(s.Exceeded, TThreeDSolid::Bound::Depth);
    // The master list keeps the 100 triangles that found no place in the tree; the next two checks
    // show that only the tree is cut short.
    EXPECT_EQ(Count(s.TriL), faces) << "parallel triangles are never cut";
    EXPECT_EQ(Depth(s.Tree), TThreeDSolid::MaxDepth);
    EXPECT_EQ(Count(s.Tree), TThreeDSolid::MaxDepth);
    dc.calls.clear();
    s.View(dc, CanvasPenLines);
    EXPECT_EQ(int(dc.calls.size()), TThreeDSolid::MaxDepth);

    // Exactly the greatest depth is still allowed, so the bound is reported only from one level
    // more.
    LoadScene(s, Stack(TThreeDSolid::MaxDepth));
    EXPECT_EQ(s.Exceeded, TThreeDSolid::Bound::None);
    EXPECT_EQ(Count(s.Tree), TThreeDSolid::MaxDepth);

    // A deeper tree made by hand is painted down to the deepest level the
    // painting keeps, and no further.
    s.DisposeAll();
    // AddTriangle fills the master list without building a tree, which leaves Tree free for the
    // chain made below.
    for (const SceneTriangle& t : Stack(faces))
        s.AddTriangle(t.v[0], t.v[1], t.v[2], t.color);
    // Slot is the address of the empty link to fill next: first the root, then the Inside of the
    // node just made.
    BSPNode** slot = &s.Tree;
    for (TRIANGLE* t = s.TriL; t; t = t->Next) {
        *slot = s.MakeBSPNode(t);
        slot = &(*slot)->Inside;
    }
    std::vector<int> painted;
    for (const double up : {1.0, -1.0}) {
        // The eye on the positive side of every plane, then on the negative
        // side: the chain is the far or the near side of each node.
        for (TRIANGLE* t = s.TriL; t; t = t->Next)
            t->Normal = {0, 0, up};
        dc.calls.clear();
        s.View(dc, CanvasPenLines);
        painted.push_back(int(dc.calls.size()));
    }
    std::sort(painted.begin(), painted.end());
    // Painting reaches only MaxDepth triangles in one direction and the whole chain in the other.
    // Sorting the two counts leaves open which direction is which.
    EXPECT_EQ(painted, (std::vector<int>{TThreeDSolid::MaxDepth, faces}));
}

// Reading again must drop the earlier triangles and tree; if they piled up, 50 rounds would leave
// 600.
TEST(Solid, RebuildingReplacesTheTriangles)
{
    TThreeDSolid s;
    FillCube(s);
    for (int i = 0; i < 50; ++i)
        s.Read3DObject();
    EXPECT_EQ(Count(s.TriL), 12);
    EXPECT_EQ(Count(s.Tree), 12);
}

// From this eye three faces of the cube are hidden, yet their six triangles are painted too: faces
// turned away are not skipped, and nearer ones cover them. The caller's pen and brush must be back
// afterwards.
TEST(Solid, PaintsEveryTriangleWithoutOutline)
{
    TThreeDSolid s;
    FillCube(s);
    s.From = {300, -400, 250};
    s.At = {50, 50, 50};
    s.UpdateWinExt(320, 240);
    s.SetEye();
    s.Read3DObject();
    RecordingCanvas dc;
    const Pen pen{PenStyle::Solid, 2, Rgb(9, 9, 9)};
    const Brush brush{BrushStyle::DiagCross, Rgb(0, 0, 255)};
    dc.set_pen(pen);
    dc.set_brush(brush);
    s.View(dc, CanvasPenLines);
    ASSERT_EQ(dc.calls.size(), 12u);
    for (const auto& call : dc.calls) {
        EXPECT_EQ(call.op, RecordingCanvas::Op::Polygon);
        EXPECT_EQ(call.points.size(), 3u);
        EXPECT_EQ(call.pen.style, PenStyle::Null);
        EXPECT_EQ(call.brush.style, BrushStyle::Solid);
    }
    EXPECT_EQ(dc.pen(), pen);
    EXPECT_EQ(dc.brush(), brush);
}

// A level eye at (0, -1000, height) looking along +y into a 320×240 window.
void LookAlongY(TThreeDSolid& s, double height)
{
    s.From = {0, -1000, height};
    s.At = {0, 0, height};
    s.UpdateWinExt(320, 240);
    s.SetEye();
}

TEST(Solid, CornersAtOrBehindTheEyeProjectWithoutFault)
{
    TThreeDSolid s;
    LookAlongY(s, 0);
    int x = 1, y = 1;
    s.WorldToDisplay(0, -1000, 0, x, y); // the eye itself
    EXPECT_EQ(x, 0); // 0/0 is no number, which becomes 0
    // The point lies 100 to the right but 100 behind the eye. The negative depth flips it to the
    // left of the centre column, 160.
    s.WorldToDisplay(100, -1100, 50, x, y); // behind
    EXPECT_LT(x, 160); // mirrored, as an unclipped projection is
    // The tiny addition is lost in rounding, so the depth is exactly 0. One divided by it is
    // infinite and becomes the largest coordinate.
    s.WorldToDisplay(1, -1000 + 1e-300, 0, x, y);
    EXPECT_EQ(x, 32767);
}

TEST(Solid, OnlyWhatLiesInFrontOfTheEyeIsPainted)
{
    // The horizon is screen row 120.
    TThreeDSolid s;
    LookAlongY(s, 100);
    const struct {
        const char* what;
        VECTOR v1, v2, v3;
        int corners;  // painted, at least; 0: nothing
    } cases[] = {
        {"in front", {-50, 0, 50}, {50, 0, 50}, {0, 0, 150}, 3},
        {"wholly behind", {-50, -1200, 100}, {50, -1200, 100}, {0, -1200, 200}, 0},
        {"at the eye", {0, -1000, 100}, {1, -1000, 100}, {0, -1000, 101}, 0},
        {"floor reaching behind the eye", {-500, -1500, 0}, {500, -1500, 0}, {0, 500, 0}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.DisposeAll();
        s.AddTriangle(c.v1, c.v2, c.v3, 1);
        // View paints from the tree, so the added triangle shows up only after this.
        s.BuildTree();
        RecordingCanvas dc;
        s.View(dc, CanvasPenLines);
        if (c.corners == 0) {
            EXPECT_TRUE(dc.calls.empty());
            continue;
        }
        ASSERT_EQ(dc.calls.size(), 1u);
        const auto& points = dc.calls[0].points;
        // Cutting the floor at a plane in front of the eye would leave its one visible corner and
        // two cut points. A fourth corner means that it was cut by another border as well.
        ASSERT_GE(points.size(), std::size_t(c.corners));
        // The floor stays below the horizon instead of covering the view.
        for (const Point& p : points) {
            // The eye is at height 100. Only the triangle reaching up to 150 may be painted above
            // the horizon; the floor has to stay in rows 120 and below.
            EXPECT_GE(p.y, c.v3.z > 100 ? 0 : 120) << p.x << "," << p.y;
            EXPECT_LT(std::abs(p.x), 32767);
        }
        if (c.corners == 3) {
            ASSERT_EQ(points.size(), 3u);
            int x, y;
            s.WorldToDisplay(c.v1.x, c.v1.y, c.v1.z, x, y);
            // A triangle that needs no cutting keeps its first corner exactly where WorldToDisplay
            // puts it.
            EXPECT_EQ(points[0], (Point{x, y}));
        }
    }
}

// Crossing quads so that building splits.
void FillCrossing(TThreeDSolid& s)
{
    s.Points[1] = {0, 0, 0};
    s.Points[2] = {100, 0, 0};
    s.Points[3] = {100, 100, 0};
    s.Points[4] = {50, 50, -50};
    s.Points[5] = {50, 50, 50};
    s.Points[6] = {60, -20, 0};
    s.Points[7] = {0, 40, 30};
    s.Points[8] = {90, 90, -40};
    // Four groups of three corners and a colour code, so more than 4 triangles on the master list
    // mean that something was cut.
    const std::int16_t connect[] = {1, 2, 3, -1, 4, 5, 6, -2, 7, 8, 2, -3, 5, 8, 1, -1};
    s.Length = std::int16_t(std::size(connect));
    for (std::size_t i = 0; i < std::size(connect); ++i)
        s.Connect[i + 1] = connect[i];
    s.ColorPal[1] = {255, 0, 0, 0};
}

TEST(Solid, OutOfMemoryDropsPiecesAndKeepsDrawing)
{
    TThreeDSolid s;
    FillCrossing(s);
    s.From = {500, -600, 300};
    s.UpdateWinExt(320, 240);
    s.SetEye();
    nothrow_countdown = -1;
    s.Read3DObject();
    // The tree of an undisturbed build is the upper limit for the builds with a failure.
    const int complete = Count(s.Tree);
    ASSERT_GT(Count(s.TriL), 4); // the scene does split

    std::vector<std::string> seen;
    // Each round fails the next later allocation of a build, from the first to the 60th. The same
    // solid is used throughout, so each build also has to clear away what a broken one left.
    for (int fail_at = 0; fail_at < 60; ++fail_at) {
        CollectAlerts collected;
        nothrow_countdown = fail_at;
        s.Read3DObject();
        // Disarmed at once, because a build with fewer allocations leaves the countdown running
        // and the failure would then hit the painting.
        nothrow_countdown = -1;
        RecordingCanvas dc;
        s.View(dc, CanvasPenLines);
        EXPECT_LE(Count(s.Tree), complete);
        // One failure gives at most one alert. The collector is new in each round, so the count
        // belongs to this build alone.
        EXPECT_LE(collected.texts.size(), 1u);
        seen.insert(seen.end(), collected.texts.begin(), collected.texts.end());
    }
    // Each of the three places that allocate must have failed at least once, which shows that the
    // rounds reach them.
    for (const char* text : {"AddList: Out of Memory", "InsertTriangle: Out of Memory",
                             "MakeBSPTree: Out of Memory"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), text), seen.end()) << text;
}

}
