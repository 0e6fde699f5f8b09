// Cost of the monitoring screen's own work for the full-size project, apart
// from reading the inputs: one sampling step (inference, value panel, bars,
// output marker, trend column) and redrawing the 419-sample history.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "colours.h"
#include "diagram.h"
#include "fonts/fonts.h"
#include "fpl_reader.h"
#include "monitoring.h"
#include "monitoring_parts.h"
#include "project.h"
#include "raster/bgi.h"

namespace {

int16_t xk[MAX_MBF];

bool setup()
{
    static fonts::FontSet set;
    std::string error;
    if (fonts::load_fonts(set, error) != 0 || read_fpl("assets/projects/FULL.FPL") != 0) {
        std::fprintf(stderr, "fonts or assets/projects/FULL.FPL missing (run from the repository root)\n");
        return false;
    }
    gfx::screen().set_fonts(&set);
    reset_colours();
    X0 = static_cast<int16_t>(fb.x1 + 25);
    XLEN = static_cast<int16_t>(fb.x2 - fb.x1 - 50);
    Y0 = static_cast<int16_t>(fb.y2 - 40);
    YLEN = static_cast<int16_t>(fb.y2 - fb.y1 - 95);
    // Inputs sweeping their ranges at different speeds.
    for (int r = 0; r < RING_SIZE; ++r)
        for (int i = 0; i < prj.useinp; ++i) {
            const double phase = 0.5 + 0.5 * std::sin(r * (0.03 + 0.01 * i));
            ring[r][i] = static_cast<float>(prj.gri[i][0] + phase * (prj.gri[i][1] - prj.gri[i][0]));
        }
    beobachten_reset();
    formats_init();
    restore_balken(odx1, xk);
    FlgKompl = 1;
    bzeiger = 0;
    return true;
}

void SamplingStep(benchmark::State& state)
{
    if (!setup()) {
        state.SkipWithError("no project");
        return;
    }
    int rec = 0;
    FlgInit = FlgReset = 1;
    for (auto _ : state) {
        record_infer(rec);
        zahlen_anz(ring[rec], out);
        bars_show(out, xk);
        verlauf_anzeige(ring[rec], out, idx1, idx2, odx1);
        FlgInit = FlgReset = 0;
        rec = (rec + 1) % RING_SIZE;
    }
}
BENCHMARK(SamplingStep)->Unit(benchmark::kMicrosecond);

void HistoryRedraw(benchmark::State& state)
{
    if (!setup()) {
        state.SkipWithError("no project");
        return;
    }
    for (auto _ : state) {
        int start = 0, end = 0;
        history_init(&start, &end);
        history_draw(start, end - 1, -1, xk);
    }
}
BENCHMARK(HistoryRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
