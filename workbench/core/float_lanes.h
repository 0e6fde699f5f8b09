// Single floats side by side in the lanes of a vector, and the lane masks
// their comparisons give; the compiler maps them onto the machine's vector
// unit. Every lane computes exactly what the same scalar operation
// computes. The helpers have internal linkage: a file built for a wider
// vector unit keeps its own copies.
#pragma once

#include <cstring>

typedef float v4sf __attribute__((vector_size(16)));
typedef int v4si __attribute__((vector_size(16)));

namespace {

template <int N>
struct lanes {
    typedef float vf __attribute__((vector_size(4 * N)));
    typedef int vi __attribute__((vector_size(4 * N)));
};

template <class V>
inline V splat(float x)
{
    return V{} + x;
}

template <class V>
inline V load_lanes(const float* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
inline void store_lanes(float* p, V v)
{
    std::memcpy(p, &v, sizeof v);
}

// The lanes of x where mask is set, 0 elsewhere.
template <class M, class V>
inline V keep(M mask, V x)
{
    return reinterpret_cast<V>(mask & reinterpret_cast<M>(x));
}

// wahr in every lane, case for case in the same order and with the same
// single-precision operations: x against the trapezoids with corners
// p0..p3, whose slopes are rise = p1 - p0 and fall = p3 - p2. A slope of 0
// is never selected: p0 < x < p1 implies p1 - p0 > 0, and p2 < x < p3
// implies p3 - p2 > 0.
template <class V>
inline V degrees(V x, V p0, V p1, V p2, V p3, V rise, V fall)
{
    const auto inside = (p1 <= x) & (x <= p2);
    const auto outside = (x <= p0) | (x >= p3);
    const auto rising = x < p1;
    const V slope = (rising ? x - p0 : p3 - x) / (rising ? rise : fall);
    return inside ? splat<V>(1.0f) : keep(~outside, slope);
}

// The same for the corners held as the rows r0..r3 of four trapezoids.
inline v4sf degrees_of_rows(v4sf x, v4sf r0, v4sf r1, v4sf r2, v4sf r3)
{
    const v4sf t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
    const v4sf t1 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
    const v4sf t2 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
    const v4sf t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
    const v4sf p0 = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
    const v4sf p1 = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
    const v4sf p2 = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
    const v4sf p3 = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
    return degrees(x, p0, p1, p2, p3, p1 - p0, p3 - p2);
}

}  // namespace
