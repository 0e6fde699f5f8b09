// The rule table of a project read once into the shape the evaluations
// walk: which membership functions the rules test (each computed once per
// sample), the degrees each rule takes the minimum of, and what it
// concludes. Every branch of an evaluation then depends on the rules alone,
// never on the input values.
#pragma once

#include "float_lanes.h"
#include "project.h"

#include <cstdint>

// At most one slot per input membership function, rounded up to groups of
// four, and the slot of a degree that is always 0.
constexpr int PLAN_PAIRS = MAX_INPUTS * MAX_MBF + 3;
constexpr int PLAN_SLOTS = PLAN_PAIRS + 1;

struct alignas(16) inference_plan {
    // What the plan was made from: a project that differs here needs a new
    // plan. The membership functions and ranges are read at each evaluation.
    int16_t useinp, useout, userule;
    fuzzy_rule usebase[MAX_RULES];
    float ausg_memb[MAX_OUTPUTS][MAX_MBF];

    int nin, nout, nrule;  // the counts, limited to the tables
    // The inputs some rule tests: used[0..nused-1].
    int nused;
    uint8_t used[MAX_INPUTS];
    // The membership functions tested, slot i being function pair_mbf[i] of
    // input pair_input[i]; npairs is a multiple of 4, the last group padded
    // with repeats. Slot zero_slot (= npairs) holds 0: a rule entry past
    // the table tests it, so such a rule never fires.
    int npairs, zero_slot;
    uint8_t pair_input[PLAN_PAIRS];
    uint8_t pair_mbf[PLAN_PAIRS];
    // Rule j: the minimum of the degrees in slots tests[j][0..ntests[j]-1]
    // (1 when it tests nothing).
    uint8_t ntests[MAX_RULES];
    uint8_t tests[MAX_RULES][MAX_INPUTS];
    // Bit o of concludes[j] is set when rule j concludes output o; as
    // lanes: concluded[j] set there, singles[j] the singleton there and 0
    // elsewhere.
    uint8_t concludes[MAX_RULES];
    v4si concluded[MAX_RULES];
    v4sf singles[MAX_RULES];
};

// The plan for p, made again only when p's rules, counts or singletons
// changed since the last call on this thread.
const inference_plan& plan_for(const fuzzy_project& p);
