#include "inference.h"

#include "inference_plan.h"

#include <cstring>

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

// The degrees of every tested function, four at a time, then the rules in
// order. The firing strength is the minimum of the rule's degrees: the
// degrees are never below 0, so the scan may go on past a 0 and gives the
// same strength as stopping there; a NaN degree (a NaN input) is never
// below the strength and leaves it as it is. The outputs' sums run side by
// side in the lanes of one vector, rule after rule.
void modfuzzy(const float* inputs, float* outputs, fuzzy_project& p)
{
    const inference_plan& plan = plan_for(p);
    float x[MAX_INPUTS];
    for (int i = 0; i < plan.nused; ++i) {
        const int k = plan.used[i];
        float v = inputs[k];
        if (v < p.gri[k][0])
            v = p.gri[k][0];
        if (v > p.gri[k][1])
            v = p.gri[k][1];
        x[k] = v;
    }
    alignas(16) float degree[PLAN_SLOTS];
    for (int i = 0; i < plan.npairs; i += 4) {
        const uint8_t* k = plan.pair_input + i;
        const uint8_t* t = plan.pair_mbf + i;
        const v4sf xs = {x[k[0]], x[k[1]], x[k[2]], x[k[3]]};
        const v4sf d = degrees_of_rows(xs, load_lanes<v4sf>(p.eing_memb[k[0]][t[0]]),
                                       load_lanes<v4sf>(p.eing_memb[k[1]][t[1]]),
                                       load_lanes<v4sf>(p.eing_memb[k[2]][t[2]]),
                                       load_lanes<v4sf>(p.eing_memb[k[3]][t[3]]));
        store_lanes(degree + i, d);
    }
    degree[plan.zero_slot] = 0.0f;

    v4sf num = {}, den = {};
    for (int j = 0; j < plan.nrule; ++j) {
        float act = 1.0f;
        const uint8_t* t = plan.tests[j];
        for (int i = 0; i < plan.ntests[j]; ++i) {
            const float m = degree[t[i]];
            act = m < act ? m : act;
        }
        p.regelakt[j] = act / 2.0f;
        const v4sf a = splat<v4sf>(act);
        const v4si fires = (a != 0.0f) & plan.concluded[j];
        num = num + keep(fires, plan.singles[j] * a);
        den = den + keep(fires, a);
    }
    // Whether a rule fired for an output depends on the inputs: chosen by
    // masking the bits, without a branch to mispredict.
    const v4si mean = reinterpret_cast<v4si>(num / den);
    const v4si fired = den != 0.0f;
    for (int o = 0; o < plan.nout; ++o) {
        int old;
        std::memcpy(&old, outputs + o, sizeof old);
        const int bits = (mean[o] & fired[o]) | (old & ~fired[o]);
        std::memcpy(outputs + o, &bits, sizeof bits);
    }
}
