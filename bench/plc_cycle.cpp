// One cycle of the simulated PLC's fuzzy block: the image read from the
// block with its own decoder, the controller computed, the outputs written.
// FULL (10 inputs, 4 outputs, 50 rules) on the sine inputs, and SMALL
// against its heating plant, in both layouts. The real time a cycle takes
// bounds the time scale plcsim keeps up with: at 100 ms cycles, a scale F
// asks for 10 F cycles a second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cpu_model.h"
#include "image_load.h"
#include "plant_file.h"
#include "plc_cycle.h"

namespace {

std::string asset(const char* path)
{
    if (const char* root = std::getenv("KORV_SOURCE"))
        return std::string(root) + "/" + path;
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / path).string();
}

void cycles(benchmark::State& state, const char* project, const char* plant, std::uint16_t words)
{
    PlcMemory memory(*find_cpu(0x00FF));
    memory.add_block(block_db, 130, words);
    FuzzyBlock block(memory, block_db, 130);
    block.prepare();
    fuzzy_project p;
    std::string error, warning;
    if (!read_project_file(asset(project), p, error) || !load_image(memory, *memory.block(block_db, 130), p, error, warning)) {
        state.SkipWithError(error.c_str());
        return;
    }
    InputSource sine;
    sine.open("sine", error);
    PlcCycle cycle(memory, block, &sine, 100);
    if (plant) {
        PlantSpec spec;
        if (!read_plant_file(asset(plant), spec, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        cycle.use_plant(spec);
    }
    for (auto _ : state)
        cycle.step();
    state.counters["cycles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK_CAPTURE(cycles, full_sine_float, "assets/projects/FULL.FPL", nullptr, 1600);
BENCHMARK_CAPTURE(cycles, full_sine_integer, "assets/projects/FULL.FPL", nullptr, 1300);
BENCHMARK_CAPTURE(cycles, small_heating_float, "assets/projects/SMALL.FPL", "assets/plants/SMALL-heating.plant", 1600);

BENCHMARK_MAIN();
