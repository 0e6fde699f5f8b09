#include "vector.h"

#include <cmath>

double Mag(const VECTOR& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

VECTOR Subtract(const VECTOR& a, const VECTOR& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

VECTOR Add(const VECTOR& a, const VECTOR& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

VECTOR Scale(const VECTOR& v, double s)
{
    return {v.x * s, v.y * s, v.z * s};
}

VECTOR Cross(const VECTOR& a, const VECTOR& b)
{
    return {a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - a.y * b.x};
}

VECTOR Divide(const VECTOR& v, double s)
{
    if (s == 0.0)
        return {};
    return {v.x / s, v.y / s, v.z / s};
}

void Normalize(VECTOR& v)
{
    const double m = Mag(v);
    if (m != 0.0)
        v = Divide(v, m);
}
