// The station's long operations with its windows, on the simulated card and
// the sample robot, scenery and demo move: the move executed with and
// without serving the window system between passes (the pass period's
// p50 and p99, wall time against the passes at 0.5 ms, the process's CPU),
// and the simulation in the Front View (frames a second, wall time against
// FullTime, CPU). Under a display (xvfb-run) the figures include a real
// window system; without one Qt's offscreen platform stands in. Figures
// only: the goals are judged by reading them.
#include "arm_start.h"
#include "frame.h"
#include "motion_clock.h"
#include "pass_recorder.h"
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
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

MainFrame* frame = nullptr;
std::vector<std::string> summary;

// Runs the demo move from the initial position; served: as Execute does.
void Execute(benchmark::State& state, bool served)
{
    if (!ArmAtInitialPosition()) {
        state.SkipWithError("no robot, move or simulated card");
        return;
    }
    PassRecorder clock;
    set_motion_clock(&clock);
    std::int64_t passes = 0;
    RecordPhases(clock, passes);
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
    set_motion_clock(nullptr);
    const PeriodFigures periods(clock.Periods());
    const double paced = double(passes) * 0.0005 + PauseSeconds();
    state.counters["period_p50_ms"] = periods.p50 * 1e3;
    state.counters["period_p99_ms"] = periods.p99 * 1e3;
    state.counters["wall/paced"] = wall / paced;
    state.counters["cpu"] = cpu / wall;
    char line[400];
    std::snprintf(line, sizeof line,
                  "execute demo.mov %-16s FullTime %.3f s wall %.3f s wall/(passes*0.5ms+pauses) %.5f "
                  "period p50 %.4f ms p99 %.4f ms worst %.4f ms, CPU %.0f%% of a core",
                  served ? "served" : "without serving", FullTime(), wall, wall / paced, periods.p50 * 1e3,
                  periods.p99 * 1e3, periods.worst * 1e3, 100 * cpu / wall);
    summary.push_back(line);
}

void Simulate(benchmark::State& state)
{
    VirtualPlayback();
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const double cpu0 = CpuSeconds();
        SteadyMotionClock clock;
        const std::int64_t begin = clock.now_ns();
        frame->Client()->Command(Cm::Execute);
        wall = double(clock.now_ns() - begin) * 1e-9;
        cpu = CpuSeconds() - cpu0;
    }
    const double frames = LastFrameRate() * FullTime();
    state.counters["fps"] = frames / wall;
    state.counters["wall/FullTime"] = wall / FullTime();
    state.counters["cpu"] = cpu / wall;
    char line[400];
    std::snprintf(line, sizeof line,
                  "simulate demo.mov in the Front View: FullTime %.3f s wall %.3f s ratio %.5f frames %.0f "
                  "fps %.1f (display %.0f Hz), CPU %.0f%% of a core",
                  FullTime(), wall, wall / FullTime(), frames, frames / wall, frame->screen()->refreshRate(),
                  100 * cpu / wall);
    summary.push_back(line);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const char* root = std::getenv("KORV_SOURCE");
    std::filesystem::current_path(std::filesystem::path(root ? root : ".") / "assets");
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
    benchmark::RunSpecifiedBenchmarks();
    for (const std::string& line : summary) std::printf("%s\n", line.c_str());
    return 0;
}
