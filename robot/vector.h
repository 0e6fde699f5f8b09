// Three-component double vectors of the 3D views.
#pragma once

struct VECTOR {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

double Mag(const VECTOR& v);
VECTOR Subtract(const VECTOR& a, const VECTOR& b);
VECTOR Add(const VECTOR& a, const VECTOR& b);
VECTOR Scale(const VECTOR& v, double s);
VECTOR Cross(const VECTOR& a, const VECTOR& b);
// The zero vector when s is 0, so a degenerate camera gives a zero frame.
VECTOR Divide(const VECTOR& v, double s);
// Leaves a zero-length v unchanged.
void Normalize(VECTOR& v);
// Inline: building and painting a solid take it for every corner.
inline double Dot(const VECTOR& a, const VECTOR& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
