// Redrawing the control surface after a change, for the full-size sample
// project (10 inputs, 4 outputs, 50 rules) and the small one: a 200 x 200
// map evaluated and painted, the evaluation alone, and the whole panel of
// the 640 x 480 screen (axes, legend and its larger map).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "colours.h"
#include "control_surface.h"
#include "fonts/fonts.h"
#include "fpl_reader.h"
#include "main_screen.h"
#include "project.h"
#include "raster/bgi.h"
#include "screen_layout.h"
#include "surface_map.h"
#include "surface_screen.h"

namespace {

constexpr int MAP = 200;
const char* const projects[] = {"FULL.FPL", "SMALL.FPL"};

std::string project_path(const char* name)
{
    const char* root = std::getenv("KORV_SOURCE");
    const std::filesystem::path base =
        root ? std::filesystem::path(root) : std::filesystem::path(__FILE__).parent_path().parent_path();
    return (base / "assets/projects" / name).string();
}

// The project of the benchmark's argument, the screen as the workbench sets
// it up, and the other inputs in the middle of their ranges.
bool setup(benchmark::State& state, float* inputs)
{
    static fonts::FontSet set;
    static const bool fonts_loaded = [] {
        std::string error;
        return fonts::load_fonts(set, error) == 0;
    }();
    const char* name = projects[state.range(0)];
    if (!fonts_loaded || read_fpl(project_path(name).c_str()) != 0) {
        state.SkipWithError("fonts or the sample project missing");
        return false;
    }
    state.SetLabel(name);
    gfx::reset_screen(480);
    gfx::screen().set_fonts(&set);
    layout_init();
    reset_colours();
    standard_farben(VGA, false);
    for (int k = 0; k < prj.useinp; ++k) inputs[k] = (prj.gri[k][0] + prj.gri[k][1]) / 2;
    return true;
}

void MapRedraw200(benchmark::State& state)
{
    float inputs[MAX_INPUTS] = {};
    if (!setup(state, inputs)) return;
    const graph_rect map{220, 40, 220 + MAP - 1, 40 + MAP - 1};
    for (auto _ : state) karte_flaeche(map, 0, 0, 1, inputs);
    state.SetItemsProcessed(state.iterations() * MAP * MAP);
}
BENCHMARK(MapRedraw200)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void MapEvaluation200(benchmark::State& state)
{
    float inputs[MAX_INPUTS] = {};
    if (!setup(state, inputs)) return;
    surface_axes axes;
    axes.nx = axes.ny = MAP;
    std::vector<float> values(MAP * MAP);
    for (auto _ : state) {
        surface_eval(axes, inputs, values.data());
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * MAP * MAP);
}
BENCHMARK(MapEvaluation200)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void ScreenPanelRedraw(benchmark::State& state)
{
    float inputs[MAX_INPUTS] = {};
    if (!setup(state, inputs)) return;
    const graph_rect panel = flaeche_panel();
    const graph_rect map = karte_rect(panel);
    for (auto _ : state) karte_zeichnen(panel, 0, 0, 1, inputs);
    state.SetItemsProcessed(state.iterations() * (map.x2 - map.x1 + 1) * (map.y2 - map.y1 + 1));
}
BENCHMARK(ScreenPanelRedraw)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
