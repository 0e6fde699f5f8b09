#include "inference_batch_forms.h"
#include "inference_batch_kernel.h"

void modfuzzy_batch_4(const fuzzy_project& p, int rows, int columns, const batch_input* inputs,
                      const batch_results& results)
{
    run_batch<4>(p, rows, columns, inputs, results);
}

bool avx2_available()
{
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

void modfuzzy_batch(const fuzzy_project& p, int rows, int columns, const batch_input* inputs,
                    const batch_results& results)
{
    if (avx2_available())
        modfuzzy_batch_avx2(p, rows, columns, inputs, results);
    else
        modfuzzy_batch_4(p, rows, columns, inputs, results);
}
