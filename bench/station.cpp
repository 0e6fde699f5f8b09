// The station's long operations with its windows, on the simulated card and
// the sample robot, scenery and demo move: the move executed with and
// without serving the window system between passes (the pass period's
// p50, p99 and worst, wall time against the passes at 0.5 ms and the
// pauses, the process's CPU, whether the loop ran under real-time
// scheduling), and the simulation in the Front View (frames a second, wall
// time against FullTime, CPU). Under a display (xvfb-run) the figures include
// a real window system; without one Qt's offscreen platform stands in. With
// repetitions the lines after the table give the medians. Figures only: the
// goals are judged by reading them.
//
// --no-realtime paces the pulse loop under ordinary scheduling.
#include "arm_start.h"
#include "frame.h"
#include "median_reporter.h"
#include "motion_clock.h"
#include "pacing_option.h"
#include "pass_periods.h"
#include "station_hooks.h"
#include "station_state.h"

#include <QApplication>
#include <QScreen>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Every box is answered with OK or Yes; nothing else is asked.
class AnswerAll : public StationDialogs {
public:
    bool message(BoxKind, const std::string&, const std::string& text) override
    {
        std::fprintf(stderr, "box: %s\n", text.c_str());
        return true;
    }
    std::string open_file(const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> time_scaling(const std::string&) override { return std::nullopt; }
    bool start_detached(const std::vector<std::string>&) override { return false; }
};

double CpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

MainFrame* frame = nullptr;

// Runs the demo move from the initial position; served: as Execute does.
void Execute(benchmark::State& state, bool served)
{
    if (!ArmAtInitialPosition()) {
        state.SkipWithError("no robot, move or simulated card");
        return;
    }
    PassPeriods rhythm;
    std::int64_t passes = 0;
    RecordPasses(rhythm, passes);
    MotionClock& clock = motion_clock();
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const double cpu0 = CpuSeconds();
        const std::int64_t begin = clock.now_ns();
        if (served)
            frame->Client()->Command(Cm::Execute);
        else
            ExecuteUnserved();
        wall = double(clock.now_ns() - begin) * 1e-9;
        cpu = CpuSeconds() - cpu0;
    }
    const PeriodFigures periods = rhythm.figures();
    state.counters["p50_ms"] = periods.p50 * 1e3;
    state.counters["p99_ms"] = periods.p99 * 1e3;
    state.counters["worst_ms"] = periods.worst * 1e3;
    state.counters["wall/paced"] = wall / (double(passes) * 0.0005 + PauseSeconds());
    state.counters["cpu_%"] = 100 * cpu / wall;
    state.counters["realtime"] = RanRealtime();
}

void Simulate(benchmark::State& state)
{
    VirtualPlayback();
    MotionClock& clock = motion_clock();
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const double cpu0 = CpuSeconds();
        const std::int64_t begin = clock.now_ns();
        frame->Client()->Command(Cm::Execute);
        wall = double(clock.now_ns() - begin) * 1e-9;
        cpu = CpuSeconds() - cpu0;
    }
    state.counters["fps"] = LastFrameRate() * FullTime() / wall;
    state.counters["wall/FullTime"] = wall / FullTime();
    state.counters["cpu_%"] = 100 * cpu / wall;
}

void PrintExecution(const MedianReporter& reporter, const char* name, const char* how)
{
    const MedianReporter::Figures f = reporter.of(name);
    if (f.counters.empty()) return;
    std::printf("execute demo.mov %-16s wall/(passes*0.5ms+pauses) %.5f period p50 %.4f ms p99 %.4f ms "
                "worst %.4f ms, CPU %.1f%% of a core, %s scheduling\n",
                how, f.counter("wall/paced"), f.counter("p50_ms"), f.counter("p99_ms"), f.counter("worst_ms"),
                f.counter("cpu_%"), f.counter("realtime") > 0.5 ? "real-time" : "ordinary");
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const char* root = std::getenv("KORV_SOURCE");
    std::filesystem::current_path(std::filesystem::path(root ? root : ".") / "assets");
    TakePacingOption(argc, argv);
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    AnswerAll dialogs;
    MainFrame main(dialogs);
    frame = &main;
    main.setGeometry(main.screen()->availableGeometry());
    main.show();
    // The start picture's seconds pass at once.
    VirtualMotionClock startClock;
    set_motion_clock(&startClock);
    main.Client()->StartUp(CardKind::Simulated);
    main.Client()->LoadFiles({"robots/quorvel.rbt", "sceneries/workcell.scn", "moves/demo.mov"});
    set_motion_clock(nullptr);
    QApplication::processEvents();

    benchmark::RegisterBenchmark("ExecuteWithoutServing", [](benchmark::State& s) { Execute(s, false); })
        ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::RegisterBenchmark("ExecuteServed", [](benchmark::State& s) { Execute(s, true); })
        ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::RegisterBenchmark("Simulate", Simulate)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintExecution(reporter, "ExecuteWithoutServing", "without serving");
    PrintExecution(reporter, "ExecuteServed", "served");
    const MedianReporter::Figures sim = reporter.of("Simulate");
    if (!sim.counters.empty())
        std::printf("simulate demo.mov in the Front View: wall/FullTime %.5f, %.1f frames a second (display %.0f Hz), "
                    "CPU %.1f%% of a core\n",
                    sim.counter("wall/FullTime"), sim.counter("fps"), main.screen()->refreshRate(),
                    sim.counter("cpu_%"));
    return 0;
}
