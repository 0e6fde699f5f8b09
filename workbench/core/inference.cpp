#include "inference.h"

float wahr(float x, const mbf& p)
{
    if (p[1] <= x && x <= p[2])
        return 1.0f;
    if (x <= p[0] || x >= p[3])
        return 0.0f;
    if (x < p[1])
        return static_cast<float>((static_cast<double>(x) - p[0]) / (static_cast<double>(p[1]) - p[0]));
    return static_cast<float>((static_cast<double>(p[3]) - x) / (static_cast<double>(p[3]) - p[2]));
}

namespace {

// Degrees of every input in every membership function, computed once per
// call instead of once per rule: wahr is pure, so the results are the same.
struct degrees {
    float of[MAX_INPUTS][MAX_MBF];
    float x[MAX_INPUTS];
    int16_t known[MAX_INPUTS];

    void compute(const float* inputs, int nin, const fuzzy_project& p)
    {
        for (int k = 0; k < nin; ++k) {
            float v = inputs[k];
            if (v < p.gri[k][0])
                v = p.gri[k][0];
            if (v > p.gri[k][1])
                v = p.gri[k][1];
            x[k] = v;
            int n = p.usembi[k];
            n = n < 0 ? 0 : n > MAX_MBF ? MAX_MBF : n;
            for (int m = 0; m < n; ++m)
                of[k][m] = wahr(v, p.eing_memb[k][m]);
            known[k] = static_cast<int16_t>(n);
        }
    }

    // A rule entry beyond the functions in use reads the table as it stands;
    // one beyond the table never fires.
    float get(int k, int t, const fuzzy_project& p) const
    {
        if (t < known[k])
            return of[k][t];
        if (t >= MAX_MBF)
            return 0.0f;
        return wahr(x[k], p.eing_memb[k][t]);
    }
};

}

void modfuzzy(const float* inputs, float* outputs, fuzzy_project& p)
{
    const int nin = p.useinp < 0 ? 0 : p.useinp > MAX_INPUTS ? MAX_INPUTS : p.useinp;
    const int nout = p.useout < 0 ? 0 : p.useout > MAX_OUTPUTS ? MAX_OUTPUTS : p.useout;
    const int nrule = p.userule < 0 ? 0 : p.userule > MAX_RULES ? MAX_RULES : p.userule;
    degrees d;
    d.compute(inputs, nin, p);

    float num[MAX_OUTPUTS] = {};
    float den[MAX_OUTPUTS] = {};
    for (int j = 0; j < nrule; ++j) {
        const signed char* row = p.usebase[j];
        float act = 1.0f;
        for (int k = 0; k < nin; ++k) {
            const int t = row[k];
            if (t >= 0) {
                const float m = d.get(k, t, p);
                if (m < act)
                    act = m;
            }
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
            num[o] = static_cast<float>(num[o] + static_cast<double>(p.ausg_memb[o][t]) * act);
            den[o] += act;
        }
    }
    for (int o = 0; o < nout; ++o)
        if (den[o] != 0.0f)
            outputs[o] = num[o] / den[o];
}
