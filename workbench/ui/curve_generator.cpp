/*
 * Produces artificial input samples from parallel arrays that share the input number as index.
 * simul_init makes the inputs constants, simul_start puts the generators at their minimum, and
 * simul_step then delivers a sample and moves the curves. The cycle and duty setters rescale the
 * two ramp lengths; a step size already in siminc stays in use until the curve next turns.
 */
#include "curve_generator.h"

#include <cstdio>

int8_t simtyp[MAX_INPUTS];
float simmin[MAX_INPUTS];
float simmax[MAX_INPUTS];
int16_t simrise[MAX_INPUTS];
int16_t simfall[MAX_INPUTS];
float simakt[MAX_INPUTS];
float siminc[MAX_INPUTS];

namespace {

// A little more than the exact step, so the last step of a ramp reaches its
// end despite rounding.
constexpr float overshoot = 1.0001f;

// With minimum 0, maximum 10 and simrise 4 the step is 2.50025, so four steps give 10.001, which
// simul_step cuts back to 10. simrise must not be 0 here.
float rising(int i)
{
    return overshoot * (simmax[i] - simmin[i]) / simrise[i];
}

float falling(int i)
{
    return overshoot * (simmin[i] - simmax[i]) / simfall[i];
}

int inputs()
{
    return prj.useinp < 0 ? 0 : prj.useinp > MAX_INPUTS ? MAX_INPUTS : prj.useinp;
}

// Neither ramp may last no sample at all.
void keep_both_ramps(int i)
{
    if (simrise[i] == 0) {
        simrise[i] = 1;
        --simfall[i];
    }
    if (simfall[i] == 0) {
        simfall[i] = 1;
        --simrise[i];
    }
}

}  // namespace

void simul_init()
{
    for (int i = 0; i < MAX_INPUTS; ++i) {
        simtyp[i] = SIM_CONSTANT;
        simmin[i] = 0;
    }
}

void simul_start()
{
    for (int i = 0; i < inputs(); ++i) {
        simakt[i] = simmin[i];
        if (simtyp[i] == SIM_CURVE) siminc[i] = rising(i);
    }
}

void simul_step(float* values)
{
    for (int i = 0; i < inputs(); ++i) {
        values[i] = simakt[i];
        if (simtyp[i] != SIM_CURVE) continue;
        simakt[i] += siminc[i];
        if (simakt[i] >= simmax[i]) {
            simakt[i] = simmax[i];
            siminc[i] = falling(i);
        }
        if (simakt[i] <= simmin[i]) {
            simakt[i] = simmin[i];
            siminc[i] = rising(i);
        }
    }
}

bool simul_set_cycle(int i, long cycle)
{
    const int32_t total = simrise[i] + simfall[i];
    if (cycle < 10 || cycle > 400 || total <= 0) return false;
    // With 30 up and 10 down, a cycle of 100 gives 30 * 100 / 40 = 75 up and the remaining 25
    // down, so rounding cannot change the sum.
    simrise[i] = static_cast<int16_t>(int32_t{simrise[i]} * cycle / total);
    simfall[i] = static_cast<int16_t>(cycle - simrise[i]);
    keep_both_ramps(i);
    return true;
}

bool simul_set_duty(int i, long duty)
{
    const int32_t total = simrise[i] + simfall[i];
    if (duty < 0 || duty > 100 || total <= 0) return false;
    // 0 percent of 40 samples gives 0 up and 40 down, which keep_both_ramps turns into 1 and 39.
    simrise[i] = static_cast<int16_t>(total * duty / 100);
    simfall[i] = static_cast<int16_t>(total - simrise[i]);
    keep_both_ramps(i);
    return true;
}

void simul_text(char* buffer, const char* format, double value, int width)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    // snprintf counts the terminator, hence width + 1: "123.46" at width 5 becomes "123.4".
    std::snprintf(buffer, static_cast<size_t>(width) + 1, "%s", text);
}
