// A drawable 3D object: points, a connection list that joins them into closed
// polygons, and its own camera, drawn as a wireframe clipped against the
// viewing pyramid.
#pragma once

#include "vector.h"

#include "canvas.h"

#include <cstdint>

// Outcodes of an eye-space point against the viewing pyramid.
constexpr std::int16_t NOEDGE = 0;
constexpr std::int16_t LEFTEDGE = 1;
constexpr std::int16_t RIGHTEDGE = 2;
constexpr std::int16_t BOTTOMEDGE = 4;
constexpr std::int16_t TOPEDGE = 8;

struct RECT16 {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
};

// Bounding box of what the wireframes drew since the robot last reset it;
// every drawn edge enlarges it.
extern RECT16 ArmRect;

// Line styles of TThreeD::View.
constexpr std::int16_t CanvasPenLines = 1;  // the canvas's pen
constexpr std::int16_t RedLines = 2;        // solid red pen
constexpr std::int16_t BlueDashDotLines = 3;

// Truncates toward zero into a 16-bit screen coordinate, saturating values
// out of range (points far off screen or behind the eye).
std::int16_t ToScreen16(double value);

// Eye-space depth below which nothing is drawn: what lies behind the eye, or
// at it, would project mirrored or without bound.
constexpr double NearDistance = 1.0;

// The part of an eye-space triangle at depth NearDistance or more and within
// |x|, |y| <= guard · z, as a convex polygon of 0 or 3 to 8 corners in out;
// returns the count. A triangle wholly inside comes back as it is.
int ClipTriangle(const VECTOR (&in)[3], double guard, VECTOR (&out)[8]);

class TThreeD {
public:
    // Entries of Connect and Points; index 0 is unused.
    static constexpr int Capacity = 512;

    TThreeD();
    virtual ~TThreeD() = default;

    void UpdateWinExt(std::int16_t width, std::int16_t height);
    void WorldToPC(double u, double v, Point& point) const;
    void SetEye();
    std::int16_t Code(double x, double y, double z) const;
    // Eye coordinates of a world point.
    void WorldToEye(const VECTOR& p, double& x, double& y, double& z) const;
    void ClipAndDraw(Canvas& dc, double x1, double y1, double z1,
                     double x2, double y2, double z2,
                     Point& p1, Point& p2, std::int16_t style);
    void ViewLine(Canvas& dc, const VECTOR& a, const VECTOR& b,
                  Point& p1, Point& p2, std::int16_t style);
    // Draws the object's lines in a style below.
    virtual void View(Canvas& dc, std::int16_t style);

    double A, B;
    double C, D;
    double DVal;
    VECTOR From;
    VECTOR At;
    VECTOR Up;
    double Angle;
    VECTOR A1, A2, A3;
    double Offsx, Offsy, Offsz;
    VECTOR Dist;
    std::int16_t Connect[Capacity];
    VECTOR Points[Capacity];
    std::int16_t Length;
    std::int16_t Vertices;
};
