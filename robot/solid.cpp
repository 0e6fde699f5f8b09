#include "solid.h"

#include "alerts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

TThreeDSolid::TThreeDSolid()
    : ColorPal{}, NumColors(0), Ambient(0.0), Diffuse(0.0), Light{500.0, -600.0, 800.0},
      TriL(nullptr), Tree(nullptr), Exceeded(Bound::None), GivenTriangles(0),
      Pieces(0), PieceLimit(std::numeric_limits<int>::max())
{
}

TThreeDSolid::~TThreeDSolid()
{
    DisposeAll();
}

void TThreeDSolid::DisposeAll()
{
    DisposeBSP(Tree);
    Tree = nullptr;
    while (TriL) {
        TRIANGLE* next = TriL->Next;
        delete TriL;
        TriL = next;
    }
}

void TThreeDSolid::AddTriangle(const VECTOR& v1, const VECTOR& v2, const VECTOR& v3,
                               std::int16_t colorNdx)
{
    TRIANGLE* t = new (std::nothrow) TRIANGLE{v1, v2, v3, {}, 0.0, {}, colorNdx, TriL};
    if (!t) {
        alerts().exclamation("AddList: Out of Memory");
        return;
    }
    TriL = t;
}

void TThreeDSolid::Read3DObject()
{
    DisposeAll();
    // Groups are vertex, vertex, vertex, code; a trailing partial group or a
    // group naming a vertex outside the table is left out.
    const int length = std::clamp<int>(Length, 0, Capacity - 1);
    auto vertex = [](std::int16_t v) { return v > 0 && v < Capacity; };
    for (int i = 1; i + 3 <= length; i += 4) {
        if (!vertex(Connect[i]) || !vertex(Connect[i + 1]) || !vertex(Connect[i + 2]))
            continue;
        AddTriangle(Points[Connect[i]], Points[Connect[i + 1]], Points[Connect[i + 2]],
                    std::int16_t(-Connect[i + 3]));
    }
    BuildTree();
}

void TThreeDSolid::BuildTree()
{
    DisposeBSP(Tree);
    Tree = nullptr;
    // TriL is newest first; the tree is built in the order the triangles came.
    TLIST* list = nullptr;
    Pieces = 0;
    for (TRIANGLE* t = TriL; t; t = t->Next) {
        ++Pieces;
        TLIST* entry = new (std::nothrow) TLIST{t, list};
        if (!entry) {
            alerts().exclamation("AddList: Out of Memory");
            continue;
        }
        list = entry;
    }
    GivenTriangles = Pieces;
    PieceLimit = PiecesPerTriangle * Pieces;
    Exceeded = Bound::None;
    CalcTriNormals(list);
    CalcPlaneEqs(list);
    Tree = MakeBSPTree(list);
    FreeList(list);
    PrecomputeCentroids();
}

void TThreeDSolid::CalcTriNormals(TLIST* list)
{
    for (; list; list = list->Next) {
        TRIANGLE& t = *list->T;
        t.Normal = Cross(Subtract(t.V1, t.V2), Subtract(t.V1, t.V3));
        Normalize(t.Normal);
    }
}

void TThreeDSolid::CalcPlaneEqs(TLIST* list)
{
    for (; list; list = list->Next)
        list->T->d = -Dot(list->T->Normal, list->T->V1);
}

void TThreeDSolid::PrecomputeCentroids()
{
    for (TRIANGLE* t = TriL; t; t = t->Next)
        t->Centroid = Divide(Add(Add(t->V1, t->V2), t->V3), 3.0);
}

namespace {

// A work list still to be made into a subtree, and where that subtree goes.
struct PendingSubtree {
    TLIST* list;
    BSPNode** slot;
    int depth;
    PendingSubtree* next;
};

}  // namespace

BSPNode* TThreeDSolid::MakeBSPTree(TLIST* list)
{
    // The lists still to do are kept on a stack of their own rather than by
    // recursion, so that a deep tree never runs the program's stack out.
    // Taking a node's outside list before its inside list makes the nodes and
    // pieces in the order a recursive build would.
    BSPNode* root = nullptr;
    PendingSubtree* todo = nullptr;
    auto later = [&](TLIST* l, BSPNode** slot, int depth) {
        if (!l)
            return;
        PendingSubtree* p = new (std::nothrow) PendingSubtree{l, slot, depth, todo};
        if (!p) {
            alerts().exclamation("MakeBSPTree: Out of Memory");
            FreeList(l);
            return;
        }
        todo = p;
    };
    TLIST* current = list;  // the caller's list; the others are ours to free
    BSPNode** slot = &root;
    int depth = 1;
    while (current) {
        if (depth > MaxDepth) {
            Exceeded = Bound::Depth;
        } else {
            TRIANGLE* splitter = current->T;
            TLIST* outside = nullptr;
            TLIST* inside = nullptr;
            TLIST** outside_end = &outside;
            TLIST** inside_end = &inside;
            for (TLIST* l = current->Next; l; l = l->Next) {
                TRIANGLE& t = *l->T;
                const double sa = CalcSign(t.V1, *splitter);
                const double sb = CalcSign(t.V2, *splitter);
                const double sc = CalcSign(t.V3, *splitter);
                if (sa >= 0 && sb >= 0 && sc >= 0)
                    AddList(outside_end, &t);
                else if (sa <= 0 && sb <= 0 && sc <= 0)
                    AddList(inside_end, &t);
                else
                    Split(outside_end, inside_end, sa, sb, sc, *splitter, t);
            }
            BSPNode* node = MakeBSPNode(splitter);
            if (node) {
                *slot = node;
                later(inside, &node->Inside, depth + 1);
                later(outside, &node->Outside, depth + 1);
            } else {
                alerts().exclamation("MakeBSPTree: Out of Memory");
                FreeList(outside);
                FreeList(inside);
            }
        }
        if (current != list)
            FreeList(current);
        current = nullptr;
        if (PendingSubtree* next = todo) {
            current = next->list;
            slot = next->slot;
            depth = next->depth;
            todo = next->next;
            delete next;
        }
    }
    return root;
}

BSPNode* TThreeDSolid::MakeBSPNode(TRIANGLE* t)
{
    return new (std::nothrow) BSPNode{t, nullptr, nullptr};
}

void TThreeDSolid::AddList(TLIST**& end, TRIANGLE* t)
{
    TLIST* entry = new (std::nothrow) TLIST{t, nullptr};
    if (!entry) {
        alerts().exclamation("AddList: Out of Memory");
        return;
    }
    *end = entry;
    end = &entry->Next;
}

double TThreeDSolid::CalcSign(const VECTOR& p, const TRIANGLE& plane) const
{
    const double s = Dot(plane.Normal, p) + plane.d;
    return std::fabs(s) >= OnPlane ? s : 0.0;
}

bool TThreeDSolid::Intersect(const TRIANGLE& plane, const VECTOR& a, const VECTOR& b,
                             VECTOR& out) const
{
    const VECTOR ab = Subtract(b, a);
    const double t = -(Dot(plane.Normal, a) + plane.d) / Dot(plane.Normal, ab);
    if (!(t >= -ParamSlack && t <= 1.0 + ParamSlack))
        return false;
    out = Add(a, Scale(ab, t));
    return true;
}

void TThreeDSolid::InsertTriangle(TLIST**& end, const VECTOR& a, const VECTOR& b,
                                  const VECTOR& c, const TRIANGLE& source)
{
    TRIANGLE* t = new (std::nothrow)
        TRIANGLE{a, b, c, source.Normal, source.d, {}, source.ColorNdx, TriL};
    if (!t) {
        alerts().exclamation("InsertTriangle: Out of Memory");
        return;
    }
    TriL = t;
    ++Pieces;
    AddList(end, t);
}

void TThreeDSolid::ToFarthestSide(TLIST**& outside, TLIST**& inside, double sa, double sb,
                                  double sc, TRIANGLE& t)
{
    double farthest = sa;
    for (double s : {sb, sc})
        if (std::fabs(s) > std::fabs(farthest))
            farthest = s;
    AddList(farthest > 0 ? outside : inside, &t);
}

void TThreeDSolid::Split(TLIST**& outside, TLIST**& inside, double sa, double sb, double sc,
                         const TRIANGLE& plane, TRIANGLE& t)
{
    const VECTOR& V1 = t.V1;
    const VECTOR& V2 = t.V2;
    const VECTOR& V3 = t.V3;
    // Cut points start at an edge's first corner so that a rejected
    // intersection never leaves them unset.
    auto cut = [&](const VECTOR& a, const VECTOR& b) {
        VECTOR p = a;
        Intersect(plane, a, b, p);
        return p;
    };
    auto side = [&](double s) -> TLIST**& { return s > 0 ? outside : inside; };

    // A split makes at most three pieces; with no room left for them the
    // triangle stays whole, painted in the order of the side it reaches
    // farthest into.
    if (Pieces + 3 > PieceLimit) {
        Exceeded = Bound::Pieces;
        ToFarthestSide(outside, inside, sa, sb, sc, t);
        return;
    }
    // With coordinates far apart in size the signs can say "straddles" while
    // the cut falls off the edge. Splitting then would hand the whole triangle
    // on again and again, so it goes whole to one side as well.
    auto crosses = [](double s, double u) { return (s > 0 && u < 0) || (s < 0 && u > 0); };
    VECTOR unused;
    if ((crosses(sa, sb) && !Intersect(plane, V1, V2, unused))
        || (crosses(sb, sc) && !Intersect(plane, V2, V3, unused))
        || (crosses(sa, sc) && !Intersect(plane, V1, V3, unused))) {
        ToFarthestSide(outside, inside, sa, sb, sc, t);
        return;
    }

    if (sa == 0) {
        const VECTOR P = cut(V2, V3);
        InsertTriangle(side(sb), V1, V2, P, t);
        InsertTriangle(side(sc), V1, P, V3, t);
    } else if (sb == 0) {
        const VECTOR P = cut(V1, V3);
        InsertTriangle(side(sa), V1, V2, P, t);
        InsertTriangle(side(sc), P, V2, V3, t);
    } else if (sc == 0) {
        const VECTOR P = cut(V1, V2);
        InsertTriangle(side(sa), V1, P, V3, t);
        InsertTriangle(side(sb), P, V2, V3, t);
    } else if ((sa > 0) != (sb > 0) && (sa > 0) != (sc > 0)) {
        // V1 alone on its side.
        const VECTOR P = cut(V1, V2);
        const VECTOR Q = cut(V1, V3);
        InsertTriangle(side(sa), V1, P, Q, t);
        InsertTriangle(side(sb), P, V3, Q, t);
        InsertTriangle(side(sb), P, V2, V3, t);
    } else if ((sb > 0) != (sa > 0)) {
        // V2 alone on its side.
        const VECTOR P = cut(V1, V2);
        const VECTOR Q = cut(V2, V3);
        InsertTriangle(side(sb), P, V2, Q, t);
        InsertTriangle(side(sa), V1, P, V3, t);
        InsertTriangle(side(sa), P, Q, V3, t);
    } else {
        // V3 alone on its side.
        const VECTOR P = cut(V2, V3);
        const VECTOR Q = cut(V1, V3);
        if (sc > 0)
            InsertTriangle(outside, P, Q, V3, t);
        else
            InsertTriangle(inside, Q, P, V3, t);
        InsertTriangle(side(sa), V1, V2, P, t);
        InsertTriangle(side(sa), V1, P, Q, t);
    }
}

void TThreeDSolid::DisposeBSP(BSPNode* node)
{
    // Without recursion or memory of its own: an inside subtree is turned
    // up into the outside chain until the node in hand has none, and goes.
    while (node) {
        if (BSPNode* inside = node->Inside) {
            node->Inside = inside->Outside;
            inside->Outside = node;
            node = inside;
        } else {
            BSPNode* next = node->Outside;
            delete node;
            node = next;
        }
    }
}

void TThreeDSolid::FreeList(TLIST* list)
{
    while (list) {
        TLIST* next = list->Next;
        delete list;
        list = next;
    }
}

void TThreeDSolid::View(Canvas& dc, std::int16_t)
{
    TraverseTree(dc, Tree);
}

void TThreeDSolid::TraverseTree(Canvas& dc, const BSPNode* node)
{
    // Back to front without recursion: down the far sides, keeping each node
    // passed with its near side, then its triangle and on to its near side.
    // A tree never has more levels than the stack holds; a deeper one made by
    // hand is painted without what lies below.
    struct Passed {
        const BSPNode* node;
        const BSPNode* near;
    };
    Passed passed[MaxDepth];
    int depth = 0;
    for (;;) {
        while (node && depth < MaxDepth) {
            VECTOR eye = Subtract(From, node->Tri->V1);
            Normalize(eye);
            // Seen from the outside, the inside is the far side.
            const bool outside = Dot(eye, node->Tri->Normal) > 0;
            passed[depth++] = {node, outside ? node->Outside : node->Inside};
            node = outside ? node->Inside : node->Outside;
        }
        if (depth == 0)
            return;
        const Passed p = passed[--depth];
        DisplayTriangle(dc, *p.node->Tri);
        node = p.near;
    }
}

void TThreeDSolid::DisplayTriangle(Canvas& dc, const TRIANGLE& t)
{
    // Only the part in front of the eye is painted: a corner behind it would
    // project mirrored across the view. The side planes lie far outside the
    // window, where they only keep the corners within 16 bits.
    VECTOR eye[3];
    WorldToEye(t.V1, eye[0].x, eye[0].y, eye[0].z);
    WorldToEye(t.V2, eye[1].x, eye[1].y, eye[1].z);
    WorldToEye(t.V3, eye[2].x, eye[2].y, eye[2].z);
    const double guard = GuardBand / std::max({std::fabs(A), std::fabs(C), 1.0});
    VECTOR kept[8];
    const int n = ClipTriangle(eye, guard, kept);
    if (n == 0)
        return;
    Point corners[8];
    for (int i = 0; i < n; ++i) {
        corners[i].x = ToScreen16(A * (kept[i].x / kept[i].z) + B);
        corners[i].y = ToScreen16(C * (kept[i].y / kept[i].z) + D);
    }
    const ColorRef color = ComputeColor(t.Centroid, t.Normal, t.ColorNdx);
    const Brush previous_brush = dc.set_brush({BrushStyle::Solid, color});
    const Pen previous_pen = dc.set_pen(Pen::Null());
    dc.polygon(corners, n);
    dc.set_pen(previous_pen);
    dc.set_brush(previous_brush);
}

ColorRef TThreeDSolid::ComputeColor(const VECTOR& centroid, const VECTOR& normal,
                                    std::int16_t index) const
{
    VECTOR L = Subtract(Light, centroid);
    Normalize(L);
    const double diffuse = Diffuse * 255.0 * std::fabs(Dot(L, normal));
    // A colour code beyond the palette paints with the unused entry 0 (black).
    const RGBCOLOR& base = ColorPal[index >= 0 && index < PaletteSize ? index : 0];
    auto channel = [&](std::uint8_t k) {
        const double v = std::trunc(k + Ambient * 255.0 + diffuse);
        return std::isnan(v) ? std::uint8_t(0) : std::uint8_t(std::clamp(v, 0.0, 255.0));
    };
    return Rgb(channel(base.r), channel(base.g), channel(base.b));
}

void TThreeDSolid::WorldToDisplay(double x, double y, double z, int& outx, int& outy) const
{
    const VECTOR p{x, y, z};
    double e, f, g;
    WorldToEye(p, e, f, g);
    outx = ToScreen16(A * (e / g) + B);
    outy = ToScreen16(C * (f / g) + D);
}
