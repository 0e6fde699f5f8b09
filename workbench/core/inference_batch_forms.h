// The two builds of the batch evaluation behind modfuzzy_batch: four lanes
// for any x86-64 processor, eight for one with AVX2. They give the same
// bits; the tests hold each of them to modfuzzy.
#pragma once

#include "inference.h"

void modfuzzy_batch_4(const fuzzy_project& p, int rows, int columns, const batch_input* inputs,
                      const batch_results& results);
// Only where avx2_available().
void modfuzzy_batch_avx2(const fuzzy_project& p, int rows, int columns, const batch_input* inputs,
                         const batch_results& results);
bool avx2_available();
