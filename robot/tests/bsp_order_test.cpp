// Wherever two painted pieces overlap on screen, the one nearer along the ray
// through a point of the overlap must have been painted later.
#include "solid.h"

#include "box_scene.h"
#include "recording_canvas.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

struct Vec2 {
    double x, y;
};

using Polygon2 = std::vector<Vec2>;

// Twice the signed area of triangle o, a, b. With x to the right and y up it is positive when b
// lies left of the line from o to a: (0,0), (1,0), (0,1) gives 1, and swapping a and b gives -1.
double Cross2(Vec2 o, Vec2 a, Vec2 b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Signed area by the shoelace sum, positive for counter-clockwise corners; the modulo closes the
// last edge, and an empty polygon gives 0.
double Area(const Polygon2& p)
{
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

// The part of subject inside the convex, counter-clockwise clip polygon.
Polygon2 ClipConvex(Polygon2 subject, const Polygon2& clip)
{
    // Each pass cuts what is left of subject along the line through one clip edge and keeps the
    // left side, so a clockwise clip polygon would keep the wrong half.
    for (std::size_t e = 0; e < clip.size() && !subject.empty(); ++e) {
        const Vec2 a = clip[e], b = clip[(e + 1) % clip.size()];
        Polygon2 out;
        for (std::size_t i = 0; i < subject.size(); ++i) {
            const Vec2 p = subject[i], q = subject[(i + 1) % subject.size()];
            const double sp = Cross2(a, b, p), sq = Cross2(a, b, q);
            if (sp >= 0)
                out.push_back(p);
            // The ends lie on different sides, so sp - sq cannot be zero. With sp = 3 and sq = -1
            // the cut is at t = 0.75. An end exactly on the line can be added twice, which adds no
            // area.
            if ((sp >= 0) != (sq >= 0)) {
                const double t = sp / (sp - sq);
                out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
            }
        }
        subject = std::move(out);
    }
    return subject;
}

struct Piece {
    const TRIANGLE* tri; // null when another triangle has the same screen corners
    Polygon2 screen; // counter-clockwise, unrounded
    double minx, maxx, miny, maxy;
};

Vec2 Project(const TThreeDSolid& s, const VECTOR& p)
{
    double e, f, g;
    s.WorldToEye(p, e, f, g);
    return {s.A * (e / g) + s.B, s.C * (f / g) + s.D};
}

// Distance along the view axis at which the ray through screen point q
// meets t; false when the ray misses t (a sliver seen edge-on, whose
// screen overlap is all rounding).
bool DepthAt(const TThreeDSolid& s, const TRIANGLE& t, Vec2 q, double& depth)
{
    // Inverts Project: (q.x - B) / A gives back e / g, and dividing by DVal turns it into the
    // share of A1 for one unit of A3. Since dir holds A3 exactly once, the ray parameter is the
    // depth itself.
    const double u = (q.x - s.B) / s.A / s.DVal, v = (q.y - s.D) / s.C / s.DVal;
    const VECTOR dir = Add(Add(Scale(s.A1, u), Scale(s.A2, v)), s.A3);
    // Solves Normal·(From + depth·dir) + d = 0. A ray parallel to the plane gives an infinite or
    // NaN depth, which fails the range tests at the end.
    depth = -(Dot(t.Normal, s.From) + t.d) / Dot(t.Normal, dir);
    const VECTOR hit = Add(s.From, Scale(dir, depth));
    const VECTOR e1 = Subtract(t.V2, t.V1), e2 = Subtract(t.V3, t.V1), w = Subtract(hit, t.V1);
    // Solves hit - V1 = k2·e1 + k3·e2 by dot products; k2 and k3 are the weights of V2 and V3, and
    // V1 has the rest. den is zero when the corners lie on one line.
    const double a = Dot(e1, e1), b = Dot(e1, e2), c = Dot(e2, e2);
    const double d1 = Dot(w, e1), d2 = Dot(w, e2), den = a * c - b * b;
    if (den <= 0)
        return false;
    const double k2 = (c * d1 - b * d2) / den, k3 = (a * d2 - b * d1) / den;
    const double slack = -1e-6;
    return k2 >= slack && k3 >= slack && 1 - k2 - k3 >= slack;
}

// The painted pieces in painting order, identified by their screen corners;
// a sliver whose corners another triangle shares cannot be told apart.
std::vector<Piece> PaintedPieces(TThreeDSolid& s)
{
    // The canvas records only whole-pixel corners, so these six numbers are the one link from a
    // painted polygon back to its triangle.
    std::multimap<std::array<int, 6>, const TRIANGLE*> by_corners;
    for (const TRIANGLE* t = s.TriL; t; t = t->Next) {
        std::array<int, 6> key;
        s.WorldToDisplay(t->V1.x, t->V1.y, t->V1.z, key[0], key[1]);
        s.WorldToDisplay(t->V2.x, t->V2.y, t->V2.z, key[2], key[3]);
        s.WorldToDisplay(t->V3.x, t->V3.y, t->V3.z, key[4], key[5]);
        by_corners.insert({key, t});
    }
    // Collected before painting is matched, because the erase below lowers the counts and the last
    // of several equal triangles would then look unique.
    std::set<std::array<int, 6>> shared;
    for (const auto& [key, t] : by_corners)
        if (by_corners.count(key) > 1)
            shared.insert(key);
    RecordingCanvas dc;
    s.View(dc, CanvasPenLines);
    std::vector<Piece> pieces;
    for (const auto& call : dc.calls) {
        EXPECT_EQ(call.op, RecordingCanvas::Op::Polygon);
        const std::array<int, 6> key = {call.points[0].x, call.points[0].y, call.points[1].x,
                                        call.points[1].y, call.points[2].x, call.points[2].y};
        auto found = by_corners.find(key);
        if (found == by_corners.end()) {
            ADD_FAILURE() << "painted polygon matches no triangle";
            continue;
        }
        const TRIANGLE* t = found->second;
        const bool ambiguous = shared.count(key) > 0;
        // Each triangle can be matched once only, so painting it a second time ends in the failure
        // above.
        by_corners.erase(found);
        Polygon2 screen = {Project(s, t->V1), Project(s, t->V2), Project(s, t->V3)};
        // A triangle seen from its other side projects clockwise; swapping two corners gives the
        // winding ClipConvex needs.
        if (Area(screen) < 0)
            std::swap(screen[1], screen[2]);
        Piece piece{ambiguous ? nullptr : t, screen, 1e300, -1e300, 1e300, -1e300};
        for (const Vec2& v : screen) {
            piece.minx = std::min(piece.minx, v.x), piece.maxx = std::max(piece.maxx, v.x);
            piece.miny = std::min(piece.miny, v.y), piece.maxy = std::max(piece.maxy, v.y);
        }
        pieces.push_back(piece);
    }
    return pieces;
}

// Returns the number of overlapping pairs checked.
int CheckOrder(TThreeDSolid& s)
{
    const std::vector<Piece> pieces = PaintedPieces(s);
    int checked = 0;
    // pieces is in painting order, so a was always painted before b.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const Piece& a = pieces[i];
            const Piece& b = pieces[j];
            if (!a.tri || !b.tri)
                continue;
            if (a.maxx <= b.minx || b.maxx <= a.minx || a.maxy <= b.miny || b.maxy <= a.miny)
                continue;
            const Polygon2 overlap = ClipConvex(a.screen, b.screen);
            // Less than one square pixel of overlap is too little to judge an order by.
            if (overlap.size() < 3 || Area(overlap) < 1.0)
                continue;
            // The mean of a convex polygon's corners lies inside it, so q is covered by both
            // pieces.
            Vec2 q{0, 0};
            for (const Vec2& v : overlap)
                q.x += v.x / overlap.size(), q.y += v.y / overlap.size();
            double earlier, later;
            if (!DepthAt(s, *a.tri, q, earlier) || !DepthAt(s, *b.tri, q, later))
                continue;
            ++checked;
            // A smaller depth is nearer. The slack lets pieces that touch pass: after 500, a later
            // depth of 500.005 is accepted and 500.02 is not.
            EXPECT_LE(later, earlier + 0.01)
                << "piece " << j << " painted after piece " << i << " lies behind it at ("
                << q.x << ", " << q.y << ")";
        }
    }
    return checked;
}

int Count(const BSPNode* node)
{
    return node ? 1 + Count(node->Inside) + Count(node->Outside) : 0;
}

TEST(BspOrder, NearerPiecesArePaintedLater)
{
    struct Case {
        const char* what;
        std::vector<SceneTriangle> scene;
    } cases[] = {
        {"boxes, seed 1", BoxScene(12, 1)},
        {"boxes, seed 2", BoxScene(20, 2)},
        {"packed boxes", BoxScene(8, 3, 200.0)},
        {"crossing triangles, seed 4", CrossingScene(12, 4)},
        {"crossing triangles, seed 5", CrossingScene(16, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TThreeDSolid s;
        LoadScene(s, c.scene);
        // The master list also keeps the triangles that were split.
        const int triangles = Count(s.Tree);
        EXPECT_GE(triangles, int(c.scene.size()));
        int checked = 0;
        for (const VECTOR& eye : ViewEyes()) {
            SetView(s, eye, 640, 480);
            const std::vector<Piece> painted = PaintedPieces(s);
            // Each node's triangle must reach the canvas once from every eye, whichever side of
            // its plane the eye is on.
            EXPECT_EQ(int(painted.size()), triangles);
            checked += CheckOrder(s);
        }
        EXPECT_GT(checked, 20); // the scenes do overlap on screen
    }
}

}
