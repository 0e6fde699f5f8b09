// Inference of the controller: trapezoid inputs, minimum as AND, weighted
// mean of singletons. Pure, allocation-free, single-precision.
#pragma once

#include "project.h"

// Degree of membership of x in the trapezoid p; at a vertical edge the inside wins.
float wahr(float x, const mbf& p);

// inputs: useinp values; outputs: useout values, written only where a rule
// concluding that output fired (others keep the caller's value). Writes the
// first userule entries of regelakt.
void modfuzzy(const float* inputs, float* outputs, fuzzy_project& p = prj);
