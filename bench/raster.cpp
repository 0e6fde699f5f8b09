// Drawing speed of the raster: each primitive in bulk, and the workbench's
// own main screen with the full-size sample project, drawn whole as it is
// after loading a project.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "fonts/fonts.h"
#include "main_screen.h"
#include "project.h"
#include "raster/raster.h"
#include "sample_project.h"
#include "screen_layout.h"

namespace {

const fonts::FontSet& font_set() {
    static fonts::FontSet set;
    static const bool loaded = [] {
        std::string error;
        if (fonts::load_fonts(set, error) != 0) std::fprintf(stderr, "%s\n", error.c_str());
        return true;
    }();
    (void)loaded;
    return set;
}

gfx::Raster& raster() {
    static gfx::Raster r;
    r.set_fonts(&font_set());
    return r;
}

void lines(gfx::Raster& r, int n) {
    for (int i = 0; i < n; ++i) {
        r.setcolor(i & 15);
        r.line((i * 37) % 640, (i * 53) % 480, (i * 91 + 200) % 640, (i * 29 + 100) % 480);
    }
}

void bars(gfx::Raster& r, int n) {
    for (int i = 0; i < n; ++i) {
        r.setfillstyle(1 + i % 11, 1 + i % 15);
        const int x = (i * 47) % 540, y = (i * 31) % 440;
        r.bar(x, y, x + 99, y + 39);
    }
}

void strings(gfx::Raster& r, int font, int size, int n) {
    r.settextstyle(font, gfx::HORIZ_DIR, size);
    for (int i = 0; i < n; ++i) {
        r.setcolor(1 + i % 15);
        r.outtextxy((i * 13) % 500, (i * 17) % 450, "Temperature 23.5");
    }
}

void BM_Clear(benchmark::State& state) {
    auto& r = raster();
    for (auto _ : state) r.cleardevice();
}

void BM_Lines1000(benchmark::State& state) {
    auto& r = raster();
    for (auto _ : state) lines(r, 1000);
}

void BM_PatternBars100(benchmark::State& state) {
    auto& r = raster();
    for (auto _ : state) bars(r, 100);
}

void BM_Strings100(benchmark::State& state) {
    auto& r = raster();
    const int font = static_cast<int>(state.range(0));
    for (auto _ : state) strings(r, font, font == gfx::DEFAULT_FONT ? 1 : 4, 100);
    state.SetLabel(font == gfx::DEFAULT_FONT ? "8x8" : font == gfx::SMALL_FONT ? "small size 4" : "triplex size 4");
}

void BM_SaveRestore400x200(benchmark::State& state) {
    auto& r = raster();
    gfx::Image saved;
    for (auto _ : state) {
        r.getimage(100, 100, 499, 299, saved);
        r.putimage(100, 100, saved, gfx::COPY_PUT);
    }
}

void BM_MainScreen(benchmark::State& state) {
    gfx::reset_screen(480);
    gfx::screen().set_fonts(&font_set());
    if (read_sample_project(sample_project_path("FULL.FPL"), prj) != 0) {
        state.SkipWithError("assets/projects/FULL.FPL cannot be read");
        return;
    }
    layout_init();
    standard_farben(VGA, false);
    for (auto _ : state) graph_rahmen(0, VGA);
    state.SetLabel("FULL.FPL: frame, logo, buttons, status lines, variable column, rules 1 to 10");
}

}  // namespace

BENCHMARK(BM_Clear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lines1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PatternBars100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Strings100)->Arg(gfx::DEFAULT_FONT)->Arg(gfx::SMALL_FONT)->Arg(gfx::TRIPLEX_FONT)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveRestore400x200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainScreen)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
