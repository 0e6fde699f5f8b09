#include "inference_plan.h"

#include <algorithm>
#include <cstring>

namespace {

int limited(int v, int hi)
{
    return std::clamp(v, 0, hi);
}

bool made_from(const inference_plan& plan, const fuzzy_project& p)
{
    return plan.useinp == p.useinp && plan.useout == p.useout && plan.userule == p.userule &&
           std::memcmp(plan.usebase, p.usebase, plan.nrule * sizeof(fuzzy_rule)) == 0 &&
           std::memcmp(plan.ausg_memb, p.ausg_memb, sizeof p.ausg_memb) == 0;
}

void make_plan(inference_plan& plan, const fuzzy_project& p)
{
    plan.useinp = p.useinp;
    plan.useout = p.useout;
    plan.userule = p.userule;
    std::memcpy(plan.usebase, p.usebase, sizeof p.usebase);
    std::memcpy(plan.ausg_memb, p.ausg_memb, sizeof p.ausg_memb);
    plan.nin = limited(p.useinp, MAX_INPUTS);
    plan.nout = limited(p.useout, MAX_OUTPUTS);
    plan.nrule = limited(p.userule, MAX_RULES);

    // Slots in the order of first use; the rules are few, the table small.
    int slot_of[MAX_INPUTS][MAX_MBF];
    std::fill(&slot_of[0][0], &slot_of[0][0] + MAX_INPUTS * MAX_MBF, -1);
    int npairs = 0;
    for (int j = 0; j < plan.nrule; ++j) {
        const signed char* row = p.usebase[j];
        int n = 0;
        for (int k = 0; k < plan.nin; ++k) {
            const int t = row[k];
            if (t < 0 || t >= MAX_MBF)
                continue;
            if (slot_of[k][t] < 0) {
                slot_of[k][t] = npairs;
                plan.pair_input[npairs] = static_cast<uint8_t>(k);
                plan.pair_mbf[npairs] = static_cast<uint8_t>(t);
                ++npairs;
            }
            plan.tests[j][n++] = static_cast<uint8_t>(slot_of[k][t]);
        }
        plan.ntests[j] = static_cast<uint8_t>(n);
        plan.concludes[j] = 0;
        for (int o = 0; o < MAX_OUTPUTS; ++o) {
            const int t = o < plan.nout ? row[MAX_INPUTS + o] : -1;
            const bool yes = t >= 0 && t < MAX_MBF;
            plan.concludes[j] |= static_cast<uint8_t>(yes << o);
            plan.concluded[j][o] = yes ? -1 : 0;
            plan.singles[j][o] = yes ? p.ausg_memb[o][t] : 0.0f;
        }
    }
    for (; npairs % 4 != 0; ++npairs) {
        plan.pair_input[npairs] = plan.pair_input[0];
        plan.pair_mbf[npairs] = plan.pair_mbf[0];
    }
    plan.npairs = npairs;
    plan.zero_slot = npairs;
    plan.nused = 0;
    for (int k = 0; k < plan.nin; ++k)
        for (int t = 0; t < MAX_MBF; ++t)
            if (slot_of[k][t] >= 0) {
                plan.used[plan.nused++] = static_cast<uint8_t>(k);
                break;
            }
    // A rule with an entry past the table has the degree 0 whatever else it
    // tests.
    for (int j = 0; j < plan.nrule; ++j)
        for (int k = 0; k < plan.nin; ++k)
            if (p.usebase[j][k] >= MAX_MBF) {
                plan.tests[j][0] = static_cast<uint8_t>(plan.zero_slot);
                plan.ntests[j] = 1;
                break;
            }
}

}  // namespace

const inference_plan& plan_for(const fuzzy_project& p)
{
    thread_local inference_plan plan;
    thread_local bool made = false;
    if (!made || !made_from(plan, p)) {
        make_plan(plan, p);
        made = true;
    }
    return plan;
}
