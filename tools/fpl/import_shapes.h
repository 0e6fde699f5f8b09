// The source's membership functions as the trapezoids and singletons the
// project holds. Each refuses, at the term's line, a shape that is not one.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "import_source.h"

// A trapezoid from its corners a <= b <= c <= d (0 left of a and right of d).
// title names the term in a refusal.
void set_trapezoid(source_term& t, const std::string& title, float a, float b, float c, float d);

// A ramp from degree 0 at start to degree 1 at end (falling when end < start),
// which keeps its last degree for ever: a trapezoid with a shoulder that
// reaches the end of range (or end, where that lies beyond).
void set_ramp(source_term& t, const std::string& title, float start, float end, const float range[2]);

// A point list (abscissa, degree 0 or 1, abscissae not decreasing) that
// keeps the degree of its first and last point beyond them: a trapezoid whose
// shoulders reach the range's ends. An edge whose foot stands where the
// export puts the foot of a vertical edge (edge_foot) is that vertical edge.
void set_points(source_term& t, const std::string& title, const std::vector<std::pair<float, float>>& points,
                const float range[2]);

// The centroid of trapezoid c cut to lo..hi; false when nothing of it with
// an area lies there.
bool trapezoid_centroid(const float c[4], float lo, float hi, double& x);
