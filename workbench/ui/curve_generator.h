// The built-in signal source that stands in for the PLC: per input a
// constant, or a curve that ramps from its minimum to its maximum in
// simrise samples and back in simfall samples. Nothing here draws.
#pragma once

#include <cstdint>

#include "project.h"

constexpr int8_t SIM_CONSTANT = 0;
constexpr int8_t SIM_CURVE = 4;

extern int8_t simtyp[MAX_INPUTS];   // SIM_CONSTANT or SIM_CURVE
extern float simmin[MAX_INPUTS];    // the constant; a curve's minimum
extern float simmax[MAX_INPUTS];    // a curve's maximum
extern int16_t simrise[MAX_INPUTS]; // samples from minimum to maximum (>= 1)
extern int16_t simfall[MAX_INPUTS]; // samples from maximum to minimum (>= 1)
extern float simakt[MAX_INPUTS];    // the value of a running generator
extern float siminc[MAX_INPUTS];    // its change per sample

// Every input becomes the constant 0.
void simul_init();

// Sets the generators of the project's inputs back to the start of a run.
void simul_start();
// One sample: values[i] for every input, then every curve moves one step.
void simul_step(float* values);

// Curve time corrections; false (nothing changed) for a value outside
// 10..400 samples or 0..100 percent. A ramp cut to no sample gets one from
// the other.
bool simul_set_cycle(int input, long cycle);
bool simul_set_duty(int input, long duty);

// A number as the dialogs print it: printf format, cut to width characters
// (buffer holds width + 1).
void simul_text(char* buffer, const char* format, double value, int width);
