// Moving the robot on the simulated card: each sample move executed on the
// monotonic clock (wall time against the move's time and against its passes
// at 0.5 ms, the distribution of the pass period), the Delay calibration,
// and a simulation at time scaling 2 into a 640×480 view (wall time against
// FullTime / 2, frames per second). Figures only: the goals are judged by
// reading them.
#include "arm_start.h"
#include "card_io.h"
#include "hardware.h"
#include "image_canvas.h"
#include "motion.h"
#include "motion_clock.h"
#include "move.h"
#include "pass_recorder.h"
#include "robot.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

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

std::vector<std::string> summary;
std::vector<double> allPeriods;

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
    PassRecorder clock;
    set_motion_clock(&clock);
    std::int64_t passes = 0;
    Display.phase_done = [&](int, std::int64_t k, double) {
        passes += k;
        clock.PhaseDone();
    };
    double wall = 0;
    for (auto _ : state) {
        const std::int64_t begin = clock.now_ns();
        Move.Execute();
        wall = double(clock.now_ns() - begin) * 1e-9;
    }
    set_motion_clock(nullptr);
    Display = MotionDisplay{};

    const std::vector<double> periods = clock.Periods();
    allPeriods.insert(allPeriods.end(), periods.begin(), periods.end());
    const PeriodFigures figures(periods);
    const double mean = figures.mean, p50 = figures.p50, p99 = figures.p99, worst = figures.worst;
    const double paced = double(passes) * PassSeconds + pauses;
    state.counters["wall_s"] = wall;
    state.counters["wall/FullTime"] = wall / Move.FullTime;
    state.counters["wall/paced"] = wall / paced;
    state.counters["period_mean_ms"] = mean * 1e3;
    state.counters["period_p50_ms"] = p50 * 1e3;
    state.counters["period_p99_ms"] = p99 * 1e3;
    state.counters["period_worst_ms"] = worst * 1e3;
    char line[400];
    std::snprintf(line, sizeof line,
                  "execute %-22s FullTime %7.3f s wall %7.3f s wall/FullTime %.5f passes %lld "
                  "wall/(passes*0.5ms+pauses) %.5f period mean %.4f ms p50 %.4f ms p99 %.4f ms worst %.4f ms",
                  sample.move + 13, double(Move.FullTime), wall, wall / Move.FullTime,
                  static_cast<long long>(passes), wall / paced, mean * 1e3, p50 * 1e3, p99 * 1e3, worst * 1e3);
    summary.push_back(line);
}

void BM_CalibrateDelay(benchmark::State& state)
{
    if (!Load(Samples[0]) || !ArmAtInitialPosition()) {
        state.SkipWithError("cannot load the sample");
        return;
    }
    std::int16_t delay = 0;
    for (auto _ : state) delay = CalibrateDelay();
    state.counters["Delay"] = delay;
    summary.push_back("calibrated Delay for a 0.5 ms pass: " + std::to_string(delay));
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
    ImageCanvas view(640, 480), chart(480, 360);
    Move.Draw(chart);
    const SimulationView front{&view, VECTOR{0.1, -1600, 400}, VECTOR{0, 0, 400}};
    double wall = 0;
    SteadyMotionClock clock;
    for (auto _ : state) {
        for (int i = 1; i <= nMotors; ++i) Robot.vq[i] = Robot.q0[i];
        const std::int64_t begin = clock.now_ns();
        SimulateMove(nullptr, front, &chart);
        wall = double(clock.now_ns() - begin) * 1e-9;
    }
    const double target = Move.FullTime / 2;
    const double frames = double(FrameRate) * Move.FullTime;
    state.counters["wall/target"] = wall / target;
    state.counters["fps"] = frames / wall;
    char line[300];
    std::snprintf(line, sizeof line,
                  "simulate demo.mov at scaling 2: FullTime/2 %.3f s wall %.3f s ratio %.5f frames %.0f "
                  "fps %.1f FrameRate %.1f",
                  target, wall, wall / target, frames, frames / wall, double(FrameRate));
    summary.push_back(line);
}

}  // namespace

BENCHMARK(BM_Execute)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CalibrateDelay)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Simulate)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const std::string& line : summary) std::printf("%s\n", line.c_str());
    if (!allPeriods.empty()) {
        const PeriodFigures all(allPeriods);
        std::printf("all passes: %zu periods, p50 %.4f ms, p99 %.4f ms, worst %.4f ms\n", allPeriods.size(),
                    all.p50 * 1e3, all.p99 * 1e3, all.worst * 1e3);
    }
    return 0;
}
