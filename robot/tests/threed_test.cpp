/*
 * Checks the wireframe drawing from the camera maths up to whole objects: truncation to screen
 * coordinates, the camera frame, outcodes, line clipping, pens and the walk through the connection
 * list. Drawing goes to a recording canvas, whose calls are then compared with screen points
 * worked out by hand. ClipAndDraw is fed eye-space points directly, so its tests need only
 * UpdateWinExt, while the View tests take a full camera from FrontCamera. ArmRect is global and
 * keeps its value between tests, so a test that checks it sets it first.
 */
#include "threed.h"

#include "recording_canvas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Op = RecordingCanvas::Op;

// Looks along +y from (0, -1000, 0) with a 90 degree pyramid (DVal = 1):
// world x is eye x, world z is eye y, and eye z is y + 1000.
TThreeD FrontCamera(std::int16_t width, std::int16_t height)
{
    TThreeD object;
    object.From = {0, -1000, 0};
    object.At = {0, 0, 0};
    object.Up = {0, 0, 1};
    object.Angle = M_PI / 2;
    object.UpdateWinExt(width, height);
    // SetEye derives the frame from From, At, Up and Angle, so it runs after all four are set.
    object.SetEye();
    return object;
}

// Turns the box inside out, with left and top at the window's far edges and right and bottom at 0,
// so that the first line drawn sets all four sides.
void ResetArmRect(int width, int height)
{
    ArmRect = {std::int16_t(width), std::int16_t(height), 0, 0};
}

// The lines a recording holds, as (from, to) pairs.
std::vector<std::pair<Point, Point>> Lines(const RecordingCanvas& dc)
{
    std::vector<std::pair<Point, Point>> lines;
    // Comparing i + 1 with the size, rather than i with size - 1, keeps an empty recording from
    // wrapping round to a huge count.
    for (std::size_t i = 0; i + 1 < dc.calls.size(); ++i)
        if (dc.calls[i].op == Op::MoveTo && dc.calls[i + 1].op == Op::LineTo)
            lines.push_back({dc.calls[i].points[0], dc.calls[i + 1].points[0]});
    return lines;
}

TEST(ThreeD, ConstructorDefaults)
{
    TThreeD o;
    EXPECT_EQ(o.A, 1.0);
    EXPECT_EQ(o.D, 1.0);
    EXPECT_EQ(o.From.x, 1.0);
    EXPECT_EQ(o.Up.z, 1.0);
    EXPECT_DOUBLE_EQ(o.Angle, 0.8726645);
    EXPECT_EQ(o.Length, 0);
    EXPECT_EQ(o.Vertices, 0);
}

// An odd size loses its half pixel: 501 / 2 is 250 and -301 / 2 is -150, so the corner (1, 1)
// lands on 250 + 250 = 500 and -150 + 150 = 0.
TEST(ThreeD, WindowExtentTruncatesHalves)
{
    TThreeD o;
    o.UpdateWinExt(501, 301);
    Point centre;
    o.WorldToPC(0, 0, centre);
    EXPECT_EQ(centre, (Point{250, 150}));
    EXPECT_EQ(o.C, -150.0);
    Point corner;
    o.WorldToPC(1, 1, corner);
    EXPECT_EQ(corner, (Point{500, 0}));
}

// -12.9 must give -12 and not -13, which tells truncation from rounding down.
TEST(ThreeD, ScreenCoordinatesTruncateAndSaturate)
{
    struct Case {
        double value;
        std::int16_t screen;
    } cases[] = {
        {12.9, 12}, {-12.9, -12}, {32767.5, 32767}, {1e9, 32767}, {-1e9, -32768},
        {INFINITY, 32767}, {-INFINITY, -32768}, {NAN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToScreen16(c.value), c.screen) << c.value;
}

// World x 101 at depth 1000 gives 0.101 · 200 + 200 = 220.2, cut to 220, and world z 203 gives 200
// - 40.6 = 159.4, cut to 159. The odd coordinates keep such results away from whole pixels, where
// a tiny error in the frame would change the pixel.
TEST(ThreeD, CameraFrameAndProjection)
{
    TThreeD o = FrontCamera(400, 400);
    EXPECT_NEAR(o.DVal, 1.0, 1e-12);
    EXPECT_NEAR(o.A1.x, 1.0, 1e-12);
    EXPECT_NEAR(o.A2.z, 1.0, 1e-12);
    EXPECT_NEAR(o.A3.y, 1.0, 1e-12);
    EXPECT_NEAR(o.Offsz, 1000.0, 1e-9);

    struct Case {
        VECTOR world;
        Point screen;
    } cases[] = {
        {{0, 0, 0}, {200, 200}},
        {{101, 0, 203}, {220, 159}},
        {{-503, 0, -497}, {99, 299}},
        {{102, 1000, 0}, {210, 200}}, // twice as far, half the offset
    };
    for (const Case& c : cases) {
        double x, y, z;
        o.WorldToEye(c.world, x, y, z);
        Point p;
        o.WorldToPC(x / z, y / z, p);
        EXPECT_EQ(p, c.screen) << c.world.x << " " << c.world.y << " " << c.world.z;
    }
}

// Eye and target in one point leave no viewing direction, and looking straight along Up leaves no
// right-hand axis. Divide answers a zero length with the zero vector, so A1 and A2 become zero
// instead of NaN. A3 is not compared, because in the second case the viewing direction (0, 0, -1)
// still exists.
TEST(ThreeD, DegenerateCameraGivesZeroFrame)
{
    for (auto [from, up] : {std::pair<VECTOR, VECTOR>{{0, 0, 0}, {0, 0, 1}},
                            std::pair<VECTOR, VECTOR>{{0, 0, 500}, {0, 0, 1}}}) {
        TThreeD o;
        o.From = from;
        o.At = {0, 0, 0};
        o.Up = up;
        o.SetEye();
        for (const VECTOR& v : {o.A1, o.A2})
            EXPECT_TRUE(v.x == 0 && v.y == 0 && v.z == 0);
        EXPECT_FALSE(std::isnan(o.Offsx));
    }
}

// For the point behind the eye both -z > x and x > z hold, here 1 > 0 and 0 > -1, and the same
// goes for y, so opposite edges are set together.
TEST(ThreeD, Outcodes)
{
    TThreeD o;
    struct Case {
        double x, y, z;
        std::int16_t code;
    } cases[] = {
        {0, 0, 1, NOEDGE},
        {1, 1, 1, NOEDGE}, // on the planes counts as inside
        {-1, -1, 1, NOEDGE},
        {-2, 0, 1, LEFTEDGE},
        {2, 0, 1, RIGHTEDGE},
        {0, -2, 1, BOTTOMEDGE},
        {0, 2, 1, TOPEDGE},
        {2, 2, 1, RIGHTEDGE | TOPEDGE},
        {0, 0, -1, LEFTEDGE | RIGHTEDGE | BOTTOMEDGE | TOPEDGE}, // behind the eye
    };
    for (const Case& c : cases)
        EXPECT_EQ(o.Code(c.x, c.y, c.z), c.code) << c.x << " " << c.y << " " << c.z;
}

// The end that is cut twice goes from (20, 30, 10) to (10, 15, 10) on the right plane and then to
// (6.67, 10, 10) on the top plane, which is screen x 166.67, cut to 166. For the line through the
// eye, the near cut at t = 0.55 gives (0.5, 0, 1), which projects to the same x of 150 as the far
// end.
TEST(ThreeD, ClipAndDraw)
{
    // Window 200×100: eye-space x/z = ±1 maps to screen x 0 and 200,
    // y/z = ±1 to screen y 100 and 0.
    struct Case {
        const char* what;
        double x1, y1, z1, x2, y2, z2;
        bool drawn;
        Point p1, p2;
    } cases[] = {
        {"inside", 0, 0, 10, 5, 5, 10, true, {100, 50}, {150, 25}},
        {"cut on the right plane", 0, 0, 10, 20, 0, 10, true, {100, 50}, {200, 50}},
        {"cut on the left plane", 0, 0, 10, -20, 0, 10, true, {100, 50}, {0, 50}},
        {"cut on the top plane", 0, 0, 10, 0, 40, 10, true, {100, 50}, {100, 0}},
        {"cut on the bottom plane", 0, 0, 10, 0, -40, 10, true, {100, 50}, {100, 100}},
        {"one end cut twice", 0, 0, 10, 20, 30, 10, true, {100, 50}, {166, 0}},
        {"both ends cut", -20, 0, 10, 20, 0, 10, true, {0, 50}, {200, 50}},
        {"crossing from behind the eye", 0, 0, -10, 0, 0, 10, true, {100, 50}, {100, 50}},
        {"behind the eye", 0.1, 0.1, -5, -0.1, 0.2, -8, false, {}, {}},
        {"closer than the near plane", 0, 0, 0.5, 0.2, 0.1, 0.9, false, {}, {}},
        // Cut at depth 1 to (-8, 0, 1), then on the left plane.
        {"passing beside the eye", -30, 0, -10, 10, 0, 10, true, {0, 50}, {200, 50}},
        {"through the eye", -5, 0, -10, 5, 0, 10, true, {150, 50}, {150, 50}},
        {"wholly right", 20, 0, 10, 30, 0, 10, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TThreeD o;
        o.UpdateWinExt(200, 100);
        RecordingCanvas dc;
        ResetArmRect(200, 100);
        // No point of the window is negative, so (-7, -7) shows whether a rejected line left its
        // outputs alone.
        Point p1{-7, -7}, p2{-7, -7};
        o.ClipAndDraw(dc, c.x1, c.y1, c.z1, c.x2, c.y2, c.z2, p1, p2, 1);
        if (!c.drawn) {
            EXPECT_TRUE(dc.calls.empty());
            EXPECT_EQ(p1, (Point{-7, -7}));
            EXPECT_EQ(ArmRect.left, 200);
            EXPECT_EQ(ArmRect.right, 0);
            continue;
        }
        EXPECT_EQ(p1, c.p1);
        EXPECT_EQ(p2, c.p2);
        ASSERT_EQ(Lines(dc).size(), 1u);
        EXPECT_EQ(Lines(dc)[0], std::make_pair(c.p1, c.p2));
        EXPECT_EQ(ArmRect.left, std::min(c.p1.x, c.p2.x));
        EXPECT_EQ(ArmRect.right, std::max(c.p1.x, c.p2.x));
        EXPECT_EQ(ArmRect.top, std::min(c.p1.y, c.p2.y));
        EXPECT_EQ(ArmRect.bottom, std::max(c.p1.y, c.p2.y));
    }
}

// The first line spans screen (100, 50) to (110, 45), within the box. The second runs from x 50 to
// 60 at y 50, so it moves the left side alone.
TEST(ThreeD, ArmRectOnlyGrows)
{
    TThreeD o;
    o.UpdateWinExt(200, 100);
    RecordingCanvas dc;
    ArmRect = {80, 20, 120, 60};
    Point p1, p2;
    o.ClipAndDraw(dc, 0, 0, 10, 1, 1, 10, p1, p2, 1); // inside the box
    EXPECT_EQ(ArmRect.left, 80);
    EXPECT_EQ(ArmRect.bottom, 60);
    o.ClipAndDraw(dc, -5, 0, 10, -4, 0, 10, p1, p2, 1); // left of it
    EXPECT_EQ(ArmRect.left, 50);
    EXPECT_EQ(ArmRect.right, 120);
    EXPECT_EQ(ArmRect.top, 20);
}

// Changing the pen adds no call to the recording, so a styled line is still two calls, and the
// line's call keeps the pen it was drawn with. Style 0 has no pen of its own and draws like style
// 1.
TEST(ThreeD, StylesSelectPensAndRestoreThePrevious)
{
    const Pen mine{PenStyle::Solid, 3, Rgb(1, 2, 3)};
    struct Case {
        std::int16_t style;
        Pen line_pen;
    } cases[] = {
        {1, mine},
        {0, mine},
        {2, {PenStyle::Solid, 1, Rgb(255, 0, 0)}},
        {3, {PenStyle::DashDot, 1, Rgb(0, 0, 255)}},
    };
    for (const Case& c : cases) {
        TThreeD o;
        o.UpdateWinExt(200, 100);
        RecordingCanvas dc;
        dc.set_pen(mine);
        Point p1, p2;
        o.ClipAndDraw(dc, 0, 0, 10, 1, 1, 10, p1, p2, c.style);
        ASSERT_EQ(dc.calls.size(), 2u);
        EXPECT_EQ(dc.calls[1].pen, c.line_pen) << c.style;
        EXPECT_EQ(dc.pen(), mine);
    }
}

// The square's sides are 100 long at depth 1000, so 0.1 · 200 = 20 pixels on the screen. An entry
// of 0 or less ends a group, and the last vertex is then joined to the first; for two vertices
// that is the same line back. With vertex 900, both 2 to 900 and the closing 900 to 1 drop out,
// which leaves one line.
TEST(ThreeD, ViewDrawsClosedGroups)
{
    TThreeD o = FrontCamera(400, 400);
    o.Points[1] = {0, 0, 0};
    o.Points[2] = {100, 0, 0};
    o.Points[3] = {100, 0, 100};
    o.Points[4] = {0, 0, 100};
    o.Vertices = 4;
    const Point s1{200, 200}, s2{220, 200}, s3{220, 180}, s4{200, 180};
    struct Case {
        const char* what;
        std::vector<std::int16_t> connect;
        std::vector<std::pair<Point, Point>> lines;
    } cases[] = {
        {"triangle", {1, 2, 3, -5}, {{s1, s2}, {s2, s3}, {s3, s1}}},
        {"a line is drawn twice", {1, 2, -1}, {{s1, s2}, {s2, s1}}},
        {"one vertex is a zero-length line", {3, 0}, {{s3, s3}}},
        {"two groups", {1, 2, -1, 3, 4, -2}, {{s1, s2}, {s2, s1}, {s3, s4}, {s4, s3}}},
        {"last group without code", {1, 2, -1, 3, 4}, {{s1, s2}, {s2, s1}, {s3, s4}, {s4, s3}}},
        {"vertex outside the table is skipped", {1, 2, 900, -1}, {{s1, s2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Length counts the group codes as well as the vertices, and the entries start at index 1.
        o.Length = std::int16_t(c.connect.size());
        for (std::size_t i = 0; i < c.connect.size(); ++i)
            o.Connect[i + 1] = c.connect[i];
        o.Connect[c.connect.size() + 1] = 4; // stale entry past the end
        RecordingCanvas dc;
        o.View(dc, CanvasPenLines);
        EXPECT_EQ(Lines(dc), c.lines);
    }
}

// View clamps the length to 511. With each entry 1, a single group runs from index 1 to 511: 510
// edges between neighbours and one closing edge make 511 lines.
TEST(ThreeD, ViewStopsAtTheTableEnd)
{
    TThreeD o = FrontCamera(400, 400);
    o.Points[1] = {0, 0, 0};
    for (auto& entry : o.Connect)
        entry = 1;
    o.Length = 32000;
    RecordingCanvas dc;
    o.View(dc, CanvasPenLines);
    EXPECT_EQ(Lines(dc).size(), std::size_t(TThreeD::Capacity - 1));
}

}
