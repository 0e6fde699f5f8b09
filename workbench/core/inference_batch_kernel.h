// The batch evaluation for N samples side by side in the lanes of each
// vector: every step of modfuzzy done lane by lane, so each sample's sums
// still run rule after rule in order. Included by one file per vector
// width; everything here has internal linkage, and it calls no library
// template that another file could share a copy of.
#pragma once

#include <cstddef>
#include <limits>

#include "float_lanes.h"
#include "inference.h"
#include "inference_plan.h"

namespace {

template <int N>
class batch_kernel {
    typedef typename lanes<N>::vf vf;
    typedef typename lanes<N>::vi vi;

public:
    batch_kernel(const fuzzy_project& p, const batch_input* inputs, const batch_results& results)
        : plan_(plan_for(p)), inputs_(inputs), results_(results)
    {
        for (int i = 0; i < plan_.npairs; ++i) {
            const mbf& c = p.eing_memb[plan_.pair_input[i]][plan_.pair_mbf[i]];
            pair_[i] = {splat<vf>(c[0]), splat<vf>(c[1]), splat<vf>(c[2]), splat<vf>(c[3]),
                        splat<vf>(c[1] - c[0]), splat<vf>(c[3] - c[2])};
        }
        for (int k = 0; k < plan_.nin; ++k) {
            low_[k] = splat<vf>(p.gri[k][0]);
            high_[k] = splat<vf>(p.gri[k][1]);
        }
        for (int j = 0; j < plan_.nrule; ++j)
            for (int o = 0; o < MAX_OUTPUTS; ++o)
                single_[j][o] = splat<vf>(plan_.singles[j][o]);
        for (int o = 0; o < plan_.nout; ++o)
            previous_[o] = results.previous ? results.previous[o] : std::numeric_limits<float>::quiet_NaN();
    }

    ~batch_kernel()
    {
        if (results_.previous)
            for (int o = 0; o < plan_.nout; ++o)
                results_.previous[o] = previous_[o];
    }

    void run(int rows, int columns)
    {
        std::ptrdiff_t s = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; c += N) {
                const int n = columns - c < N ? columns - c : N;
                block(r, c, n, s);
                s += n;
            }
    }

private:
    struct pair_lanes {
        vf p0, p1, p2, p3, rise, fall;
    };

    // Input values of the samples (r, c0 .. c0 + n - 1); lanes past the row
    // repeat its last sample.
    static vf load(const batch_input& in, int r, int c0, int n)
    {
        const float* at = in.at + r * in.row_step + c0 * in.column_step;
        const std::ptrdiff_t d = in.column_step;
        if (d == 0)
            return splat<vf>(*at);
        if (d == 1 && n == N)
            return load_lanes<vf>(at);
        vf v;
        if (n == N)
            for (int l = 0; l < N; ++l)
                v[l] = at[l * d];
        else
            for (int l = 0; l < N; ++l)
                v[l] = at[(l < n ? l : n - 1) * d];
        return v;
    }

    // Samples (r, c0 .. c0 + n - 1), the first of them sample s.
    void block(int r, int c0, int n, std::ptrdiff_t s)
    {
        vf x[MAX_INPUTS];
        for (int k = 0; k < plan_.nin; ++k) {
            vf v = load(inputs_[k], r, c0, n);
            v = v < low_[k] ? low_[k] : v;
            x[k] = v > high_[k] ? high_[k] : v;
        }
        vf degree[PLAN_SLOTS];
        for (int i = 0; i < plan_.npairs; ++i) {
            const pair_lanes& c = pair_[i];
            degree[i] = degrees(x[plan_.pair_input[i]], c.p0, c.p1, c.p2, c.p3, c.rise, c.fall);
        }
        degree[plan_.zero_slot] = vf{};

        vf num[MAX_OUTPUTS] = {}, den[MAX_OUTPUTS] = {};
        for (int j = 0; j < plan_.nrule; ++j) {
            vf act = splat<vf>(1.0f);
            for (int i = 0; i < plan_.ntests[j]; ++i) {
                const vf m = degree[plan_.tests[j][i]];
                act = m < act ? m : act;
            }
            if (results_.rules) {
                const vf half = act / 2.0f;
                for (int l = 0; l < n; ++l)
                    results_.rules[(s + l) * results_.rule_step + j] = half[l];
            }
            // A rule that does not fire adds 0 to the strengths; its
            // products are kept out, as a non-finite singleton times 0 is
            // not 0.
            const vi fires = act != 0.0f;
#pragma GCC unroll 4
            for (int o = 0; o < MAX_OUTPUTS; ++o)
                if (plan_.concludes[j] & (1u << o)) {
                    num[o] = num[o] + keep(fires, single_[j][o] * act);
                    den[o] = den[o] + act;
                }
        }
        for (int o = 0; o < plan_.nout; ++o)
            put(o, num[o] / den[o], den[o] != 0.0f, n, s);
    }

    // Output o of the n samples from s: the weighted mean where a rule
    // fired, else the sample before's value or NaN.
    void put(int o, vf value, vi fired, int n, std::ptrdiff_t s)
    {
        if (results_.previous) {
            for (int l = 0; l < n; ++l)
                previous_[o] = value[l] = fired[l] ? value[l] : previous_[o];
        } else {
            value = fired ? value : splat<vf>(previous_[o]);
        }
        float* out = results_.outputs[o];
        if (!out)
            return;
        const std::ptrdiff_t step = results_.output_step;
        if (step == 1 && n == N)
            store_lanes(out + s, value);
        else
            for (int l = 0; l < n; ++l)
                out[(s + l) * step] = value[l];
    }

    const inference_plan& plan_;
    const batch_input* inputs_;
    const batch_results& results_;
    pair_lanes pair_[PLAN_PAIRS];
    vf low_[MAX_INPUTS], high_[MAX_INPUTS];
    vf single_[MAX_RULES][MAX_OUTPUTS];
    float previous_[MAX_OUTPUTS];
};

template <int N>
void run_batch(const fuzzy_project& p, int rows, int columns, const batch_input* inputs,
               const batch_results& results)
{
    if (rows <= 0 || columns <= 0)
        return;
    batch_kernel<N>(p, inputs, results).run(rows, columns);
}

}  // namespace
