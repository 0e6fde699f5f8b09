// Moving the robot on the simulated card as the station shows it, with the
// motion drawn into a 640×480 view: each sample move executed on the
// monotonic clock with the arm redrawn every 20 ms between passes (the pass
// period's median, 99th percentile and worst, wall time against the move's
// passes at 0.5 ms and its pauses, the processor's share, and whether the
// loop ran under real-time scheduling), and a simulation at time scaling 2
// paced to a 60 Hz display (wall time against FullTime / 2, the frames shown
// a second of wall time, the processor's share). With repetitions the lines
// after the table give the medians. Figures only: the goals are judged by
// reading them.
//
// --no-realtime paces the pulse loop under ordinary scheduling.
#include "arm_animation.h"
#include "arm_start.h"
#include "card_io.h"
#include "image_canvas.h"
#include "median_reporter.h"
#include "motion.h"
#include "motion_clock.h"
#include "move.h"
#include "pass_periods.h"
#include "pacing_option.h"
#include "robot.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int ViewWidth = 640, ViewHeight = 480;
const VECTOR FrontEye{0.1, -1600, 400};
const VECTOR FrontAt{0, 0, 400};

std::string Asset(const std::string& relative)
{
    const char* root = std::getenv("KORV_SOURCE");
    return (root ? std::string(root) + "/" : std::string()) + relative;
}

struct Sample {
    const char* robot;
    const char* move;
};
constexpr Sample Samples[] = {
    {"assets/robots/quorvel.rbt", "assets/moves/demo.mov"},
    {"assets/robots/quorvel.rbt", "assets/moves/limits.mov"},
    {"assets/robots/quorvel.rbt", "assets/moves/pauses.mov"},
    {"assets/robots/scara.rbt", "assets/moves/scara.mov"},
};

// Every pass period of every run, for the figures over all of them.
std::vector<double> allPeriods;

double CpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

bool Load(const Sample& sample)
{
    if (Robot.OpenRobot(Asset(sample.robot).c_str()) != 0) return false;
    Robot.Defined = 1;
    for (int i = 1; i <= nMotors; ++i) Robot.vq[i] = Robot.q0[i];
    if (Move.OpenMove(Asset(sample.move).c_str()) != 0) return false;
    Move.Defined = 1;
    return true;
}

SimulatedCard* ArmAtInitialPosition()
{
    if (!StartIOCard(Asset("assets/IOCARD.CFG").c_str(), CardKind::Simulated).empty()) return nullptr;
    return PlaceArmAtInitialPosition();
}

void BM_Execute(benchmark::State& state)
{
    const Sample& sample = Samples[state.range(0)];
    if (!Load(sample) || !ArmAtInitialPosition()) {
        state.SkipWithError("cannot load the sample");
        return;
    }
    const double pauses = PauseSeconds();
    ImageCanvas view(ViewWidth, ViewHeight);
    ArmAnimation arm(view, FrontEye, FrontAt, true);
    PassPeriods rhythm;
    std::int64_t passes = 0;
    Display.pass_started = [&rhythm](std::int64_t start, bool first) { rhythm.started(start, first); };
    Display.phase_done = [&passes](int, std::int64_t k, double) { passes += k; };
    Display.progress = [&arm] { arm.Frame(); };
    MotionClock& clock = motion_clock();
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const double cpu0 = CpuSeconds();
        const std::int64_t begin = clock.now_ns();
        Move.Execute();
        wall = double(clock.now_ns() - begin) * 1e-9;
        cpu = CpuSeconds() - cpu0;
    }
    Display = MotionDisplay{};

    const std::vector<double> periods = rhythm.periods();
    allPeriods.insert(allPeriods.end(), periods.begin(), periods.end());
    const PeriodFigures figures(periods);
    state.counters["wall/FullTime"] = wall / Move.FullTime;
    state.counters["wall/paced"] = wall / (double(passes) * PassSeconds + pauses);
    state.counters["p50_ms"] = figures.p50 * 1e3;
    state.counters["p99_ms"] = figures.p99 * 1e3;
    state.counters["worst_ms"] = figures.worst * 1e3;
    state.counters["cpu_%"] = 100 * cpu / wall;
    state.counters["realtime"] = SteadyMotionClock::last_hold_realtime();
}

void BM_Simulate(benchmark::State& state)
{
    if (!Load(Samples[0])) {
        state.SkipWithError("cannot load the sample");
        return;
    }
    AttachCard(nullptr);
    SimOnlyMode = 1;
    Mode = VirtualRobot;
    TimeScaling = 2;
    Display.frame_rate = 60;
    ImageCanvas view(ViewWidth, ViewHeight), chart(480, 360);
    Move.Draw(chart);
    const SimulationView front{&view, FrontEye, FrontAt};
    MotionClock& clock = motion_clock();
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        for (int i = 1; i <= nMotors; ++i) Robot.vq[i] = Robot.q0[i];
        const double cpu0 = CpuSeconds();
        const std::int64_t begin = clock.now_ns();
        SimulateMove(nullptr, front, &chart);
        wall = double(clock.now_ns() - begin) * 1e-9;
        cpu = CpuSeconds() - cpu0;
    }
    Display = MotionDisplay{};
    state.counters["wall/target"] = wall / (Move.FullTime / 2);
    state.counters["fps"] = double(FrameRate) * Move.FullTime / wall;
    state.counters["cpu_%"] = 100 * cpu / wall;
}

}  // namespace

BENCHMARK(BM_Execute)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Simulate)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    TakePacingOption(argc, argv);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int i = 0; i < 4; ++i) {
        const MedianReporter::Figures f = reporter.of("BM_Execute/" + std::to_string(i));
        if (f.counters.empty()) continue;
        std::printf("execute %-12s shown in a view: wall/FullTime %.5f wall/(passes*0.5ms+pauses) %.5f "
                    "period p50 %.4f ms p99 %.4f ms worst %.4f ms, CPU %.1f%% of a core, %s scheduling\n",
                    Samples[i].move + 13, f.counter("wall/FullTime"), f.counter("wall/paced"), f.counter("p50_ms"),
                    f.counter("p99_ms"), f.counter("worst_ms"), f.counter("cpu_%"),
                    f.counter("realtime") > 0.5 ? "real-time" : "ordinary");
    }
    const MedianReporter::Figures sim = reporter.of("BM_Simulate");
    if (!sim.counters.empty())
        std::printf("simulate demo.mov at scaling 2 paced to 60 Hz: wall/(FullTime/2) %.5f, %.1f frames shown a "
                    "second, CPU %.1f%% of a core\n",
                    sim.counter("wall/target"), sim.counter("fps"), sim.counter("cpu_%"));
    if (!allPeriods.empty()) {
        const PeriodFigures all(allPeriods);
        std::printf("all passes of all runs: %zu periods, p50 %.4f ms, p99 %.4f ms, worst %.4f ms\n",
                    allPeriods.size(), all.p50 * 1e3, all.p99 * 1e3, all.worst * 1e3);
    }
    return 0;
}
