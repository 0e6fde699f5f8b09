/*
 * Changes the tables of a project directly through a var_ref, a small bundle of pointers into it,
 * so one set of functions serves four-cornered inputs and one-point outputs alike. Adding,
 * spreading and deleting rewrite count, names and points together, and adding and deleting finish
 * with var_sort. Rule rows refer to functions by index, so sorting and deleting renumber them too.
 * Only var_delete sets change bits; after the other operations that is left to the caller.
 */
#include "variable_model.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "project_text.h"

int var_ref::functions() const
{
    return mbf_count(*count);
}

var_ref input_var(int i, fuzzy_project& p)
{
    return {.output = false, .index = i, .points = 4, .name = p.eing_name[i], .range = p.gri[i],
            .count = &p.usembi[i], .mbf_name = p.eing_mbf[i], .memb = &p.eing_memb[i][0][0], .column = i,
            .bit = mod_input(i), .project = &p};
}

// Outputs follow the inputs in a rule row, so output 0 stands in column MAX_INPUTS.
var_ref output_var(int o, fuzzy_project& p)
{
    return {.output = true, .index = o, .points = 1, .name = p.ausg_name[o], .range = p.gro[o],
            .count = &p.usembo[o], .mbf_name = p.ausg_mbf[o], .memb = &p.ausg_memb[o][0],
            .column = MAX_INPUTS + o, .bit = mod_output(o), .project = &p};
}

namespace {

float sort_key(const var_ref& v, int k)
{
    // The sum of the two plateau corners orders like their middle: 2 and 4 give 6, 3 and 5 give 8.
    return v.points == 1 ? v.at(k, 0) : v.at(k, 1) + v.at(k, 2);
}

void exchange(const var_ref& v, int k)
{
    for (int j = 0; j < v.points; ++j) std::swap(v.at(k, j), v.at(k + 1, j));
    char name[MBF_NAME_LEN + 1];
    std::memcpy(name, v.mbf_name[k], sizeof name);
    std::memcpy(v.mbf_name[k], v.mbf_name[k + 1], sizeof name);
    std::memcpy(v.mbf_name[k + 1], name, sizeof name);
    fuzzy_project& p = *v.project;
    for (int r = 0; r < rule_count(p); ++r) {
        signed char& e = p.usebase[r][v.column];
        // The second test must stay an else: an entry just raised from k to k + 1 would otherwise
        // be turned straight back. Entries of -1 match neither.
        if (e == k)
            e = static_cast<signed char>(k + 1);
        else if (e == k + 1)
            e = static_cast<signed char>(k);
    }
}

}  // namespace

void var_sort(const var_ref& v)
{
    const int n = v.functions();
    for (int pass = 0; pass < n - 1; ++pass) {
        bool swapped = false;
        for (int k = 0; k < n - 1 - pass; ++k) {
            // The strict comparison leaves equal keys in place, and only neighbours change places
            // because exchange knows no other move.
            if (sort_key(v, k + 1) < sort_key(v, k)) {
                exchange(v, k);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}

void eing_sort(int i)
{
    var_sort(input_var(i));
}

void ausg_sort(int o)
{
    var_sort(output_var(o));
}

int var_add_one(const var_ref& v)
{
    const int k = v.functions();
    if (k >= MAX_MBF) return -1;
    *v.count = static_cast<int16_t>(k + 1);
    char name[24];
    std::snprintf(name, sizeof name, "Curve%d", k + 1);
    set_name(v.mbf_name[k], MBF_NAME_LEN + 1, name);
    const float lo = v.minimum(), hi = v.maximum();
    if (v.points == 1) {
        v.at(k, 0) = (lo + hi) / 2;
    } else {
        v.at(k, 0) = lo;
        v.at(k, 1) = lo + 0.333f * (hi - lo);
        v.at(k, 2) = lo + 0.667f * (hi - lo);
        v.at(k, 3) = hi;
    }
    var_sort(v);
    // The sort may have moved the new function and does not tell where, so it is looked up by its
    // name.
    for (int m = 0; m < v.functions(); ++m)
        if (std::strcmp(v.mbf_name[m], name) == 0) return m;
    return k;
}

void var_add_spread(const var_ref& v, int n)
{
    if (n < 1 || n > MAX_MBF) return;
    *v.count = static_cast<int16_t>(n);
    for (int k = 0; k < n; ++k) set_name(v.mbf_name[k], MBF_NAME_LEN + 1, mbfstd[n - 1][k]);
    const float lo = v.minimum(), hi = v.maximum();
    if (v.points == 1) {
        for (int k = 0; k < n; ++k) v.at(k, 0) = n > 1 ? lo + k * (hi - lo) / (n - 1) : hi;
        v.at(n - 1, 0) = hi;
        return;
    }
    // The first plateau is e wide and each slope f. For three functions on 0..100, e is 10 and f
    // is 40, giving 0 0 10 50, then 10 50 50 90, then 50 90 100 100. One function falls as the
    // next rises.
    const float e = (hi - lo) / 10;
    const float f = n >= 2 ? 8 * e / (n - 1) : 9 * e;
    float x = lo;
    for (int k = 0; k < n; ++k) {
        const bool first = k == 0, last = k == n - 1;
        v.at(k, 0) = x;
        v.at(k, 1) = first ? x : x + f;
        v.at(k, 2) = first ? x + e : last ? x + f + e : x + f;
        v.at(k, 3) = first || last ? x + e + f : x + 2 * f;
        x += first ? e : f;
    }
    // Sets the end exactly, since the repeated additions to x may miss the maximum by a rounding
    // error.
    if (n >= 2) v.at(n - 1, 2) = v.at(n - 1, 3) = hi;
}

void var_delete(const var_ref& v, int k)
{
    const int n = v.functions();
    if (k < 0 || k >= n) return;
    for (int m = k; m < n - 1; ++m) {
        for (int j = 0; j < v.points; ++j) v.at(m, j) = v.at(m + 1, j);
        std::memcpy(v.mbf_name[m], v.mbf_name[m + 1], MBF_NAME_LEN + 1);
    }
    fuzzy_project& p = *v.project;
    // With three functions and k = 1, entries 0, 1, 2 become 0, -1, 1. This comes before the sort,
    // whose exchanges expect the new numbering.
    for (auto& rule : p.usebase) {
        signed char& e = rule[v.column];
        if (e == k)
            e = -1;
        else if (e > k)
            --e;
    }
    *v.count = static_cast<int16_t>(n - 1);
    var_sort(v);
    mark_changed(v.bit | MOD_RULES_ALL, p);
}

bool var_cut_off(const var_ref& v, bool maximum, float limit)
{
    for (int k = 0; k < v.functions(); ++k)
        for (int j = 0; j < v.points; ++j)
            if (maximum ? v.at(k, j) > limit : v.at(k, j) < limit) return true;
    return false;
}

void var_adapt(const var_ref& v, bool maximum, float limit)
{
    // The old limits are read through v, so the caller must store the new limit only afterwards,
    // and the old range must not be empty. On 0..10, a point at 5 moves to 10 for a new maximum of
    // 20.
    const float lo = v.minimum(), hi = v.maximum();
    const float span = hi - lo;
    for (int k = 0; k < v.functions(); ++k)
        for (int j = 0; j < v.points; ++j) {
            float& p = v.at(k, j);
            const float share = (p - lo) / span;
            p = maximum ? lo + share * (limit - lo) : limit + share * (hi - limit);
        }
}

bool var_value_fits(const var_ref& v, int k, int j, float value)
{
    if (value < v.minimum() || value > v.maximum()) return false;
    // Equal values pass, so corners may coincide and a slope may be vertical.
    if (j > 0 && value < v.at(k, j - 1)) return false;
    if (j < v.points - 1 && value > v.at(k, j + 1)) return false;
    return true;
}

int button_spacing(int n)
{
    // Seven buttons of 70 pixels leave 50 of the 540 for six gaps, 8 each, so the spacing is 78
    // and the last button ends at 538.
    return n < 2 ? 0 : (540 - 70 * n) / (n - 1) + 70;
}

void point_text(char* out, int size, int points, int j, float value)
{
    char digits[64];
    // Digits are counted after rounding: 9.7 counts as "10" and is shown as 9.70, while 1234.5
    // gets no decimals.
    std::snprintf(digits, sizeof digits, "%.0f", std::fabs(static_cast<double>(value)));
    int decimals = 4 - static_cast<int>(std::strlen(digits));
    if (decimals < 0) decimals = 0;
    const char* sign = value < 0 ? "" : " ";
    if (points == 1)
        std::snprintf(out, size, "X: %s%.*f", sign, decimals, static_cast<double>(value));
    else
        std::snprintf(out, size, "X%d: %s%.*f", j + 1, sign, decimals, static_cast<double>(value));
}

void view_window(double c, double width, double minimum, double maximum, double* lo, double* hi)
{
    *lo = c - width / 2;
    *hi = c + width / 2;
    if (*lo < minimum) {
        *lo = minimum;
        *hi = minimum + width;
    }
    // Checked last, so the maximum wins: a width greater than the range leaves *lo below the
    // minimum.
    if (*hi > maximum) {
        *hi = maximum;
        *lo = maximum - width;
    }
}

bool parse_number(const char* text, float* value)
{
    char* end = nullptr;
    const double d = std::strtod(text, &end);
    // Rejects empty text, trailing characters, infinities and NaN. The bound keeps the conversion
    // to float from overflowing, and *value stays untouched on failure.
    if (end == text || *end != '\0' || !std::isfinite(d) || std::fabs(d) > 3.4e38) return false;
    *value = static_cast<float>(d);
    return true;
}
