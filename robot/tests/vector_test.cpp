/*
 * Checks the vector arithmetic with small values worked out by hand, including the results for
 * zero lengths that the camera set-up builds on.
 */
#include "vector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectVector(const VECTOR& v, double x, double y, double z)
{
    EXPECT_DOUBLE_EQ(v.x, x);
    EXPECT_DOUBLE_EQ(v.y, y);
    EXPECT_DOUBLE_EQ(v.z, z);
}

TEST(Vector, Operations)
{
    const VECTOR a{1, 2, 3};
    const VECTOR b{4, -5, 6};
    EXPECT_DOUBLE_EQ(Mag({3, 4, 12}), 13.0);
    ExpectVector(Subtract(a, b), -3, 7, -3);
    ExpectVector(Cross(a, b), 2 * 6 - (-5) * 3, 3 * 4 - 6 * 1, 1 * (-5) - 2 * 4);
    // x cross y gives +z, so the product is right-handed.
    ExpectVector(Cross({1, 0, 0}, {0, 1, 0}), 0, 0, 1);
    EXPECT_DOUBLE_EQ(Dot(a, b), 4 - 10 + 18);
    ExpectVector(Divide(b, 2), 2, -2.5, 3);
}

// SetEye divides by lengths that can be 0 and relies on getting zeros, not NaN.
TEST(Vector, DivideByZeroGivesZeroVector)
{
    ExpectVector(Divide({1, 2, 3}, 0.0), 0, 0, 0);
}

TEST(Vector, NormalizeLeavesZeroVectorAlone)
{
    VECTOR v{0, 3, 4};
    Normalize(v);
    ExpectVector(v, 0, 0.6, 0.8);
    VECTOR zero{};
    Normalize(zero);
    ExpectVector(zero, 0, 0, 0);
    EXPECT_FALSE(std::isnan(zero.x));
}

}
