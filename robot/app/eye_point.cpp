/*
 * Moves the eye relative to the point at, which stays where it is. The two rotations turn the
 * offset into distance and angles in radians, change one angle and write the position back; the
 * distance change scales the offset itself.
 */
#include "eye_point.h"

#include <cmath>

namespace {

// Short of Vertical by 0.0001, so some horizontal distance remains from which the azimuth can be
// read next time.
constexpr double NearlyVertical = 1.57069635;
constexpr double Vertical = 1.57079635;

double Horizontal(const VECTOR& from, const VECTOR& at)
{
    return std::hypot(from.x - at.x, from.y - at.y);
}

double Azimuth(const VECTOR& from, const VECTOR& at)
{
    return std::atan2(from.y - at.y, from.x - at.x);
}

}  // namespace

void RotateEye(VECTOR& from, const VECTOR& at, double step)
{
    const double r = Horizontal(from, at);
    const double az = Azimuth(from, at) - step;
    from.x = at.x + r * std::cos(az);
    from.y = at.y + r * std::sin(az);
}

void RaiseEye(VECTOR& from, const VECTOR& at, double step)
{
    const double r = Horizontal(from, at);
    const double az = Azimuth(from, at);
    const double R = std::hypot(r, from.z - at.z);
    double el = step + std::atan2(from.z - at.z, r);
    // A negative cosine means the step went past the vertical: 1.5 + 0.2 = 1.7 has cosine -0.13
    // and is held at NearlyVertical.
    if (std::cos(el) < 0) el = step > 0 ? NearlyVertical : -NearlyVertical;
    if (el == Vertical) el = NearlyVertical;
    if (el == -Vertical) el = -NearlyVertical;
    from.z = at.z + R * std::sin(el);
    from.x = at.x + R * std::cos(el) * std::cos(az);
    from.y = at.y + R * std::cos(el) * std::sin(az);
}

void ChangeEyeDistance(VECTOR& from, const VECTOR& at, bool closer)
{
    // The factors are reciprocal, so a step closer undoes a step away, up to rounding.
    const double factor = closer ? 1 / 1.1 : 1.1;
    from.x = at.x + (from.x - at.x) * factor;
    from.y = at.y + (from.y - at.y) * factor;
    from.z = at.z + (from.z - at.z) * factor;
}
