// Inference of the controller: trapezoid inputs, minimum as AND, weighted
// mean of singletons. Pure, allocation-free, single-precision.
#pragma once

#include <cstddef>

#include "project.h"

// Degree of membership of x in the trapezoid p; at a vertical edge the inside wins.
float wahr(float x, const mbf& p);

// inputs: useinp values; outputs: useout values, written only where a rule
// concluding that output fired (others keep the caller's value). Writes the
// first userule entries of regelakt.
void modfuzzy(const float* inputs, float* outputs, fuzzy_project& p = prj);

// --- many samples in one call ---------------------------------------------
//
// A batch is rows x columns samples, numbered row by row: sample
// s = r * columns + c. Each sample gives exactly the outputs and regelakt
// values modfuzzy gives for it, bit for bit.
//
// Where input k of sample (r, c) is read: at[r * row_step + c * column_step].
//   one array per input, n samples:     rows 1, columns n, {array_k, 1, 0}
//   samples of useinp values in a row:  rows 1, columns n, {data + k, useinp, 0}
//   an input that stays fixed:          {&value, 0, 0}
//   a grid over inputs a and b, the others fixed, in one call: rows = ny,
//   columns = nx, input a {xs, 1, 0}, input b {ys, 0, 1}; sample
//   (r, c) is the point (xs[c], ys[r]).
struct batch_input {
    const float* at;
    std::ptrdiff_t column_step;
    std::ptrdiff_t row_step;
};

// Where the results of sample s go. Null pointers are not written.
struct batch_results {
    // Output o at outputs[o][s * output_step], for o < useout.
    float* outputs[MAX_OUTPUTS] = {};
    std::ptrdiff_t output_step = 1;
    // The regelakt values of the rules j < userule at rules[s * rule_step + j].
    float* rules = nullptr;
    std::ptrdiff_t rule_step = 0;
    // An output that no rule fired for in a sample:
    //   previous null: a quiet NaN (a surface has no value there);
    //   previous set (useout values): the value of the sample before, as if
    //   modfuzzy were called sample after sample with one output array
    //   holding previous at first. previous is left holding the last
    //   sample's outputs.
    float* previous = nullptr;
};

// Evaluates the rows x columns samples of a batch (none if either is 0 or
// less). inputs holds useinp entries. p is not changed: its regelakt is
// left as it was.
void modfuzzy_batch(const fuzzy_project& p, int rows, int columns, const batch_input* inputs,
                    const batch_results& results);
