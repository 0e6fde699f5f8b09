// Built with -mavx2 (see CMakeLists.txt); called only where the processor
// has AVX2.
#include "inference_batch_forms.h"
#include "inference_batch_kernel.h"

void modfuzzy_batch_avx2(const fuzzy_project& p, int rows, int columns, const batch_input* inputs,
                         const batch_results& results)
{
    run_batch<8>(p, rows, columns, inputs, results);
}
