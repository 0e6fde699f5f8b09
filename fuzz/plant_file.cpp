// plcsim's plant file reader on arbitrary text: a bad file is refused with
// its line, a good one makes a process that runs without overrunning its
// dead-time line or reading a set-point it does not have.
#include <cstddef>
#include <cstdint>
#include <string>

#include "plant.h"
#include "plant_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    PlantSpec spec;
    int line = 0;
    std::string error;
    if (!parse_plant(text, spec, line, error)) {
        if (line < 0 || error.empty())
            __builtin_trap(); // a refusal always says why
        return 0;
    }
    Plant plant(spec, 100);
    for (int n = 0; n < 200; ++n) {
        const std::vector<double> inputs = plant.inputs(n * 100);
        plant.step(inputs[std::size_t(n % 10)], n % 3 != 0);
    }
    return 0;
}
