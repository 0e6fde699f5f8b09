/*
 * Draws 3D wireframes by taking world points into a camera's eye space, cutting each line to the
 * viewing pyramid and mapping x/z and y/z to 16-bit screen coordinates. View walks the connection
 * list and hands each edge through ViewLine to ClipAndDraw, which also enlarges the shared
 * ArmRect. UpdateWinExt has to set the window scale and SetEye the camera frame before View draws,
 * and again after the window or the camera fields change. ClipTriangle stands apart from this path
 * and clips a triangle already in eye space.
 */
#include "threed.h"

#include <algorithm>
#include <cmath>

RECT16 ArmRect;

std::int16_t ToScreen16(double value)
{
    // NaN would fail both range tests below, and converting it to an integer is undefined, so it
    // is caught first.
    if (std::isnan(value))
        return 0;
    if (value >= 32767.0)
        return 32767;
    if (value <= -32768.0)
        return -32768;
    return std::int16_t(value);
}

namespace {

// Sutherland-Hodgman against one plane, inside where side(p) >= 0.
template <typename Side>
int ClipByPlane(const VECTOR* in, int n, VECTOR* out, Side side)
{
    // Index (i + 1) % n joins the last corner to the first. The array out must not be in, as
    // corners are written while later ones are still to be read.
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const VECTOR& a = in[i];
        const VECTOR& b = in[(i + 1) % n];
        const double sa = side(a), sb = side(b);
        if (sa >= 0) out[m++] = a;
        if ((sa >= 0) != (sb >= 0)) {
            // t is where side reaches 0 between a and b: with sa = 3 and sb = -1 it is 3 / 4. One
            // value is negative and the other is not, so the divisor is not 0.
            const double t = sa / (sa - sb);
            out[m++] = VECTOR{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
        }
    }
    return m;
}

}  // namespace

int ClipTriangle(const VECTOR (&in)[3], double guard, VECTOR (&out)[8])
{
    // Each plane adds at most one corner: 3 + 5 fit in 8.
    VECTOR scratch[8];
    // The five passes alternate between out and scratch, and the odd number leaves the result in
    // out. Once a pass cuts everything away, n is 0 and the later passes do nothing.
    int n = ClipByPlane(in, 3, out, [](const VECTOR& p) { return p.z - NearDistance; });
    n = ClipByPlane(out, n, scratch, [guard](const VECTOR& p) { return guard * p.z + p.x; });
    n = ClipByPlane(scratch, n, out, [guard](const VECTOR& p) { return guard * p.z - p.x; });
    n = ClipByPlane(out, n, scratch, [guard](const VECTOR& p) { return guard * p.z + p.y; });
    n = ClipByPlane(scratch, n, out, [guard](const VECTOR& p) { return guard * p.z - p.y; });
    return n >= 3 ? n : 0;
}

// DVal stays 0 and there is no camera frame until SetEye runs.
TThreeD::TThreeD()
    : A(1.0), B(1.0), C(1.0), D(1.0), DVal(0.0),
      From{1.0, 0.0, 0.0}, At{0.0, 0.0, 0.0}, Up{0.0, 0.0, 1.0}, Angle(0.8726645),
      Offsx(0.0), Offsy(0.0), Offsz(0.0), Connect{}, Length(0), Vertices(0)
{
}

// The halves are whole numbers: a height of 301 gives C = -150 and D = 150. C is negative because
// screen y grows downwards and eye y upwards.
void TThreeD::UpdateWinExt(std::int16_t width, std::int16_t height)
{
    A = B = width / 2;
    C = (-height) / 2;
    D = height / 2;
}

void TThreeD::WorldToPC(double u, double v, Point& point) const
{
    point.x = ToScreen16(A * u + B);
    point.y = ToScreen16(C * v + D);
}

void TThreeD::SetEye()
{
    // The cotangent of half the opening angle. Scaling x and y by it puts the pyramid's sides on x
    // = ±z and y = ±z whatever the angle: it is 1 at 90 degrees and about 1.73 at 60.
    DVal = std::cos(Angle / 2.0) / std::sin(Angle / 2.0);
    Dist = Subtract(At, From);
    A3 = Divide(Dist, Mag(Dist));
    const VECTOR right = Cross(Dist, Up);
    A1 = Divide(right, Mag(right));
    const VECTOR up = Cross(A1, A3);
    A2 = Divide(up, Mag(up));
    // The offsets place the eye at the origin: the point From gets 0 on each axis.
    Offsx = -Dot(A1, From);
    Offsy = -Dot(A2, From);
    Offsz = -Dot(A3, From);
}

// Compares without dividing by z, so it also works at or behind the eye. The strict comparisons
// count a point on a plane as inside, which lets the loop in ClipAndDraw finish with an end it has
// moved onto a plane.
std::int16_t TThreeD::Code(double x, double y, double z) const
{
    std::int16_t c = NOEDGE;
    if (-z > x)
        c |= LEFTEDGE;
    if (x > z)
        c |= RIGHTEDGE;
    if (-z > y)
        c |= BOTTOMEDGE;
    if (y > z)
        c |= TOPEDGE;
    return c;
}

void TThreeD::WorldToEye(const VECTOR& p, double& x, double& y, double& z) const
{
    x = (Dot(A1, p) + Offsx) * DVal;
    y = (Dot(A2, p) + Offsy) * DVal;
    // Depth is not scaled by DVal, so NearDistance is measured in world units.
    z = Dot(A3, p) + Offsz;
}

// p1 and p2 receive the screen ends only when the line is drawn; a rejected line changes neither
// them nor ArmRect.
void TThreeD::ClipAndDraw(Canvas& dc, double x1, double y1, double z1,
                          double x2, double y2, double z2,
                          Point& p1, Point& p2, std::int16_t style)
{
    // What lies closer than the near plane, behind the eye included, is cut
    // off first; the pyramid's planes then meet the segment in front only.
    if (z1 < NearDistance && z2 < NearDistance)
        return;
    if (z1 < NearDistance || z2 < NearDistance) {
        // One end is nearer than the plane and the other is not, so z2 - z1 is not 0. From z1 =
        // -10 to z2 = 10, t is 11 / 20 = 0.55.
        const double t = (NearDistance - z1) / (z2 - z1);
        const double x = x1 + t * (x2 - x1), y = y1 + t * (y2 - y1);
        if (z1 < NearDistance)
            x1 = x, y1 = y, z1 = NearDistance;
        else
            x2 = x, y2 = y, z2 = NearDistance;
    }
    std::int16_t c1 = Code(x1, y1, z1);
    std::int16_t c2 = Code(x2, y2, z2);
    // Rounding at the pyramid's apex could make the cuts alternate between
    // two planes; a segment not settled after a few cuts is not drawn.
    int cuts = 0;
    while (c1 != 0 || c2 != 0) {
        // A bit set in both codes means both ends lie outside the same plane, and so does all
        // between them.
        if ((c1 & c2) != 0 || ++cuts > 16)
            return;
        const std::int16_t c = c1 != 0 ? c1 : c2;
        double t, x, y, z;
        if (c & LEFTEDGE) {
            // Solves x = -z along the segment; the other branches do the same for their planes.
            // The cut coordinate is then taken from z instead of interpolated, so rounding cannot
            // leave this edge's bit set.
            t = (z1 + x1) / ((x1 - x2) - (z2 - z1));
            z = z1 + t * (z2 - z1);
            x = -z;
            y = y1 + t * (y2 - y1);
        } else if (c & RIGHTEDGE) {
            t = (z1 - x1) / ((x2 - x1) - (z2 - z1));
            z = z1 + t * (z2 - z1);
            x = z;
            y = y1 + t * (y2 - y1);
        } else if (c & BOTTOMEDGE) {
            t = (z1 + y1) / ((y1 - y2) - (z2 - z1));
            z = z1 + t * (z2 - z1);
            x = x1 + t * (x2 - x1);
            y = -z;
        } else {
            t = (z1 - y1) / ((y2 - y1) - (z2 - z1));
            z = z1 + t * (z2 - z1);
            x = x1 + t * (x2 - x1);
            y = z;
        }
        if (c == c1) {
            x1 = x, y1 = y, z1 = z;
            c1 = Code(x1, y1, z1);
        } else {
            x2 = x, y2 = y, z2 = z;
            c2 = Code(x2, y2, z2);
        }
    }

    if (z1 != 0.0) {
        WorldToPC(x1 / z1, y1 / z1, p1);
        WorldToPC(x2 / z2, y2 / z2, p2);
    } else {
        WorldToPC(x1, y1, p1);
        WorldToPC(x2, y2, p2);
    }

    // ToScreen16 has already limited the points to 16 bits, so narrowing the results back loses
    // nothing.
    ArmRect.left = std::int16_t(std::min({int(ArmRect.left), p1.x, p2.x}));
    ArmRect.right = std::int16_t(std::max({int(ArmRect.right), p1.x, p2.x}));
    ArmRect.top = std::int16_t(std::min({int(ArmRect.top), p1.y, p2.y}));
    ArmRect.bottom = std::int16_t(std::max({int(ArmRect.bottom), p1.y, p2.y}));

    Pen previous;
    const bool own_pen = style == RedLines || style == BlueDashDotLines;
    if (style == RedLines)
        previous = dc.set_pen({PenStyle::Solid, 1, Rgb(255, 0, 0)});
    else if (style == BlueDashDotLines)
        previous = dc.set_pen({PenStyle::DashDot, 1, Rgb(0, 0, 255)});
    dc.move_to(p1.x, p1.y);
    dc.line_to(p2.x, p2.y);
    if (own_pen)
        dc.set_pen(previous);
}

void TThreeD::ViewLine(Canvas& dc, const VECTOR& a, const VECTOR& b,
                       Point& p1, Point& p2, std::int16_t style)
{
    double x1, y1, z1, x2, y2, z2;
    WorldToEye(a, x1, y1, z1);
    WorldToEye(b, x2, y2, z2);
    ClipAndDraw(dc, x1, y1, z1, x2, y2, z2, p1, p2, style);
}

namespace {

// A connection entry names a stored vertex; anything else is not drawn.
bool IsVertex(std::int16_t v)
{
    return v > 0 && v < TThreeD::Capacity;
}

}

void TThreeD::View(Canvas& dc, std::int16_t style)
{
    // A list that is too long or ends without a group code stops at the
    // table's end instead of reading past it.
    const int length = std::clamp<int>(Length, 0, Capacity - 1);
    // Also skips the edges of a group that begins with a code instead of a vertex.
    auto edge = [&](std::int16_t a, std::int16_t b) {
        if (!IsVertex(a) || !IsVertex(b))
            return;
        Point p1, p2;
        ViewLine(dc, Points[a], Points[b], p1, p2, style);
    };
    int i = 1;
    while (i < length) {
        const int start = i;
        ++i;
        // Testing i before reading the entry keeps the loop inside the table when the length is
        // clamped to 511.
        while (i <= length && Connect[i] > 0) {
            edge(Connect[i - 1], Connect[i]);
            ++i;
        }
        // Here i is one past the group's last vertex, so {1, 2, 3, -5} closes with 3 to 1. In a
        // group of one vertex both ends are the same entry, which gives a line of no length.
        edge(Connect[i - 1], Connect[start]);
        // Steps over the group code to the next group's first vertex.
        ++i;
    }
}
