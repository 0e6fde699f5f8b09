#include "import_shapes.h"

#include <algorithm>

#include "export_text.h"
#include "import_text.h"

namespace {

// The degree of trapezoid c on the open interval around m between two of its
// corners, continued linearly to x.
double piece_degree(const float c[4], double m, double x)
{
    if (m < c[0] || m > c[3])
        return 0;
    if (m < c[1])
        return (x - c[0]) / (static_cast<double>(c[1]) - c[0]);
    if (m <= c[2])
        return 1;
    return (c[3] - x) / (static_cast<double>(c[3]) - c[2]);
}

}  // namespace

void set_trapezoid(source_term& t, const std::string& title, float a, float b, float c, float d)
{
    if (!(a <= b && b <= c && c <= d))
        throw import_refusal{t.line, title + ": its corners " + values_text({a, b, c, d}) + " are not in order"};
    t.singleton = false;
    t.corners[0] = a;
    t.corners[1] = b;
    t.corners[2] = c;
    t.corners[3] = d;
    t.beyond[0] = t.beyond[1] = 0;
}

void set_ramp(source_term& t, const std::string& title, float start, float end, const float range[2])
{
    if (start == end)
        throw import_refusal{t.line, title + ": a ramp from " + value_text(start) + " to itself is 0 everywhere"};
    if (start < end) {
        const float top = std::max(end, range[1]);
        set_trapezoid(t, title, start, end, top, top);
        t.beyond[1] = 1;
    } else {
        const float bottom = std::min(end, range[0]);
        set_trapezoid(t, title, bottom, bottom, end, start);
        t.beyond[0] = 1;
    }
}

void set_points(source_term& t, const std::string& title, const std::vector<std::pair<float, float>>& points,
                const float range[2])
{
    int first = -1, last = -1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto [x, degree] = points[i];
        if (degree != 0 && degree != 1)
            throw import_refusal{t.line, title + ": degree " + value_text(degree) + " at " + value_text(x) +
                                             "; the workbench's terms have the degrees 0 and 1 only"};
        if (i > 0 && x < points[i - 1].first)
            throw import_refusal{t.line, title + ": its points are not in increasing order"};
        if (degree == 1) {
            if (last >= 0 && last != static_cast<int>(i) - 1)
                throw import_refusal{t.line, title + ": its degree falls to 0 and rises again, which no "
                                                     "trapezoid does"};
            if (first < 0)
                first = static_cast<int>(i);
            last = static_cast<int>(i);
        }
    }
    if (first < 0)
        throw import_refusal{t.line, title + ": it never reaches the degree 1"};
    const int n = static_cast<int>(points.size());
    float left = first > 0 ? points[first - 1].first : std::min(range[0], points[0].first);
    const float top_left = first > 0 ? points[first].first : left;
    float right = last < n - 1 ? points[last + 1].first : std::max(range[1], points[n - 1].first);
    const float top_right = last < n - 1 ? points[last].first : right;
    // The foot the export gives a vertical edge stands for the edge itself.
    if (first > 0 && left == edge_foot(top_left, true))
        left = top_left;
    if (last < n - 1 && right == edge_foot(top_right, false))
        right = top_right;
    set_trapezoid(t, title, left, top_left, top_right, right);
    t.beyond[0] = points.front().second;
    t.beyond[1] = points.back().second;
}

bool trapezoid_centroid(const float c[4], float lo, float hi, double& x)
{
    std::vector<double> cuts{lo, hi};
    for (int i = 0; i < 4; ++i)
        if (c[i] > lo && c[i] < hi)
            cuts.push_back(c[i]);
    std::sort(cuts.begin(), cuts.end());
    double area = 0, moment = 0;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double u = cuts[i], v = cuts[i + 1], m = (u + v) / 2;
        const double fu = piece_degree(c, m, u), fv = piece_degree(c, m, v);
        area += (v - u) * (fu + fv) / 2;
        moment += (v - u) / 6 * (fu * (2 * u + v) + fv * (u + 2 * v));
    }
    if (!(area > 0))
        return false;
    x = moment / area;
    return true;
}
