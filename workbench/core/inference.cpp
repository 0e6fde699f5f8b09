#include "inference.h"

#include <cstring>

namespace {

// Four lanes of single floats and the masks their comparisons give; the
// compiler maps them to the machine's vector unit.
typedef float v4sf __attribute__((vector_size(16)));
typedef int v4si __attribute__((vector_size(16)));

inline v4sf select(v4si mask, v4sf yes, v4sf no)
{
    return reinterpret_cast<v4sf>((mask & reinterpret_cast<v4si>(yes)) | (~mask & reinterpret_cast<v4si>(no)));
}

// wahr for four membership functions at once, case for case: every lane
// takes the first case of wahr that applies to it, with the same single
// precision operations. Branches on the input value would be mispredicted
// half of the time.
inline v4sf degrees4(float x, v4sf p0, v4sf p1, v4sf p2, v4sf p3)
{
    const v4sf xs = {x, x, x, x};
    const v4sf one = {1.0f, 1.0f, 1.0f, 1.0f};
    const v4sf zero = {};
    const v4si inside = (p1 <= xs) & (xs <= p2);
    const v4si outside = (xs <= p0) | (xs >= p3);
    const v4si rising = xs < p1;
    const v4sf num = select(rising, xs - p0, p3 - xs);
    v4sf den = select(rising, p1 - p0, p3 - p2);
    // A zero slope width is never selected: p0 < x < p1 implies p1 - p0 > 0,
    // and p2 < x < p3 implies p3 - p2 > 0.
    den = select(den == zero, one, den);
    return select(inside, one, select(outside, zero, num / den));
}

// Degrees of x in four membership functions given as rows of corners.
inline v4sf degrees4_rows(float x, v4sf r0, v4sf r1, v4sf r2, v4sf r3)
{
    const v4sf t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
    const v4sf t1 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
    const v4sf t2 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
    const v4sf t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
    return degrees4(x, __builtin_shufflevector(t0, t1, 0, 1, 4, 5), __builtin_shufflevector(t0, t1, 2, 3, 6, 7),
                    __builtin_shufflevector(t2, t3, 0, 1, 4, 5), __builtin_shufflevector(t2, t3, 2, 3, 6, 7));
}

int clamp(int v, int hi)
{
    return v < 0 ? 0 : v > hi ? hi : v;
}

// Degree of every input in every membership function of its table, computed
// once per call instead of once per rule (the degrees depend on nothing
// else). A rule entry past the table reads the last slot, which is 0: such
// a rule never fires.
struct degree_table {
    float of[MAX_INPUTS][MAX_MBF + 1];

    void compute(const float* inputs, int nin, const fuzzy_project& p)
    {
        for (int k = 0; k < nin; ++k) {
            float x = inputs[k];
            if (x < p.gri[k][0])
                x = p.gri[k][0];
            if (x > p.gri[k][1])
                x = p.gri[k][1];
            v4sf rows[8] = {};
            std::memcpy(rows, p.eing_memb[k], sizeof p.eing_memb[k]);
            const v4sf low = degrees4_rows(x, rows[0], rows[1], rows[2], rows[3]);
            const v4sf high = degrees4_rows(x, rows[4], rows[5], rows[6], rows[7]);
            std::memcpy(of[k], &low, 4 * sizeof(float));
            std::memcpy(of[k] + 4, &high, 3 * sizeof(float));
            of[k][MAX_MBF] = 0.0f;
        }
    }

    float get(int k, int t) const { return of[k][t < MAX_MBF ? t : MAX_MBF]; }
};

}

float wahr(float x, const mbf& p)
{
    if (p[1] <= x && x <= p[2])
        return 1.0f;
    if (x <= p[0] || x >= p[3])
        return 0.0f;
    if (x < p[1])
        return (x - p[0]) / (p[1] - p[0]);
    return (p[3] - x) / (p[3] - p[2]);
}

void modfuzzy(const float* inputs, float* outputs, fuzzy_project& p)
{
    const int nin = clamp(p.useinp, MAX_INPUTS);
    const int nout = clamp(p.useout, MAX_OUTPUTS);
    const int nrule = clamp(p.userule, MAX_RULES);
    degree_table d;
    d.compute(inputs, nin, p);

    float num[MAX_OUTPUTS] = {};
    float den[MAX_OUTPUTS] = {};
    for (int j = 0; j < nrule; ++j) {
        const signed char* row = p.usebase[j];
        float act = 1.0f;
        for (int k = 0; k < nin; ++k) {
            const int t = row[k];
            if (t < 0)
                continue;  // act is unchanged, so the zero test is the last one's
            const float m = d.get(k, t);
            if (m < act)
                act = m;
            if (act == 0.0f)
                break;
        }
        p.regelakt[j] = act / 2.0f;
        if (act == 0.0f)
            continue;
        for (int o = 0; o < nout; ++o) {
            const int t = row[MAX_INPUTS + o];
            if (t < 0 || t >= MAX_MBF)
                continue;
            num[o] = num[o] + p.ausg_memb[o][t] * act;
            den[o] = den[o] + act;
        }
    }
    for (int o = 0; o < nout; ++o)
        if (den[o] != 0.0f)
            outputs[o] = num[o] / den[o];
}
