// The robot station's drawing: BSP build and painting of generated box scenes
// (2,004 triangles; the turned boxes also at 20,004 for the build) and of the
// sample robot with its scenery, the triangles as given painted without the
// tree in their own order (the floor: what painting costs without sorting or
// cutting), the four wireframe views and the forward kinematics, and the four
// views with a move's path traced. Prints, after the table, painting against
// the floor and the turned boxes' build plus painting (medians with
// --benchmark_repetitions).
#include "tests/box_scene.h"
#include "image_canvas.h"
#include "median_reporter.h"
#include "move.h"
#include "path_trace.h"
#include "robot.h"
#include "solid.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr int BoxCount = 167;    // 2004 triangles
constexpr int LargeBoxCount = 1667;  // 20004 triangles
constexpr unsigned Seed = 42;

std::string Asset(const char* relative)
{
    const char* root = std::getenv("KORV_SOURCE");
    return (root ? std::string(root) + "/" : std::string()) + relative;
}

int Count(const BSPNode* node)
{
    return node ? 1 + Count(node->Inside) + Count(node->Outside) : 0;
}

// The triangles the last build was given, uncut: the master list's oldest
// entries, since every piece cut from them went in before them.
std::vector<const TRIANGLE*> Given(const TThreeDSolid& solid)
{
    std::vector<const TRIANGLE*> all;
    for (const TRIANGLE* t = solid.TriL; t; t = t->Next)
        all.push_back(t);
    return {all.end() - std::min<std::ptrdiff_t>(solid.Given(), std::ssize(all)), all.end()};
}

TThreeDSolid& Scene(BoxLayout layout)
{
    static std::map<BoxLayout, std::unique_ptr<TThreeDSolid>> scenes;
    auto& solid = scenes[layout];
    if (!solid) {
        solid = std::make_unique<TThreeDSolid>();
        LoadScene(*solid, BoxScene(BoxCount, Seed, 600.0, layout));
        solid->Ambient = 0.1;
        solid->Diffuse = 0.6;
        SetView(*solid, ViewEyes()[1], Width, Height);
    }
    return *solid;
}

bool LoadSampleRobot()
{
    static int loaded = -1;
    if (loaded < 0) {
        loaded = Robot.OpenRobot(Asset("assets/robots/quorvel.rbt").c_str()) == 0 &&
                 Robot.OpenScene(Asset("assets/sceneries/workcell.scn").c_str()) == 0;
        Robot.Defined = std::int16_t(loaded);
        Robot.ScnDefined = std::int16_t(loaded);
        for (int i = 1; i <= nMotors; ++i)
            Robot.vq[i] = Robot.q0[i];
        Robot.UpdatePose();
    }
    return loaded == 1;
}

void SetRobotView(const VECTOR& eye, int width, int height)
{
    Robot.SetCamera(eye, {0, 0, 400});
    Robot.UpdateWinExt(std::int16_t(width), std::int16_t(height));
    Robot.SetEye();
}

// The sample robot's solid object with its points in the initial pose.
TThreeDSolid* RobotSolid(benchmark::State& state)
{
    if (!LoadSampleRobot()) {
        state.SkipWithError("sample robot or scenery not found (run from the source root)");
        return nullptr;
    }
    Robot.Rendering = SolidRendering;
    SetRobotView(ViewEyes()[0], Width, Height);
    ImageCanvas dc(Width, Height);
    Robot.Draw(dc, Width, Height, DrawWhole);
    return Robot.RbtRendSolid.get();
}

void Build(benchmark::State& state, TThreeDSolid& solid, const std::vector<SceneTriangle>* scene)
{
    for (auto _ : state) {
        if (scene)
            LoadScene(solid, *scene);
        else
            solid.Read3DObject();
        benchmark::DoNotOptimize(solid.Tree);
    }
    state.counters["pieces"] = Count(solid.Tree);
    state.counters["triangles"] = scene ? double(scene->size()) : solid.Length / 4;
}

void Paint(benchmark::State& state, TThreeDSolid& solid, bool sorted)
{
    ImageCanvas dc(Width, Height);
    const std::vector<const TRIANGLE*> given = Given(solid);
    for (auto _ : state) {
        if (sorted) {
            solid.View(dc, CanvasPenLines);
        } else {
            for (const TRIANGLE* t : given)
                solid.DisplayTriangle(dc, *t);
        }
    }
    state.counters["triangles"] = sorted ? Count(solid.Tree) : double(given.size());
}

void BM_BoxesBspBuild(benchmark::State& state, BoxLayout layout, int boxes)
{
    const std::vector<SceneTriangle> scene = BoxScene(boxes, Seed, 600.0, layout);
    TThreeDSolid solid;
    Build(state, solid, &scene);
}

void BM_BoxesPaint(benchmark::State& state, BoxLayout layout)
{
    Paint(state, Scene(layout), true);
}

void BM_BoxesPaintUnsorted(benchmark::State& state, BoxLayout layout)
{
    Paint(state, Scene(layout), false);
}

void BM_RobotBspBuild(benchmark::State& state)
{
    if (TThreeDSolid* solid = RobotSolid(state))
        Build(state, *solid, nullptr);
}

void BM_RobotPaint(benchmark::State& state)
{
    if (TThreeDSolid* solid = RobotSolid(state))
        Paint(state, *solid, true);
}

void BM_RobotPaintUnsorted(benchmark::State& state)
{
    if (TThreeDSolid* solid = RobotSolid(state))
        Paint(state, *solid, false);
}

// The four views of the station's four-view layout, each a third of a
// 960×480 client wide and half of it high, drawn as wireframes.
void BM_RobotFourWireframeViews(benchmark::State& state)
{
    if (!LoadSampleRobot()) {
        state.SkipWithError("sample robot or scenery not found (run from the source root)");
        return;
    }
    Robot.Rendering = Wireframe;
    std::vector<std::unique_ptr<ImageCanvas>> views;
    for (int v = 0; v < 4; ++v)
        views.push_back(std::make_unique<ImageCanvas>(320, 240));
    for (auto _ : state) {
        for (int v = 0; v < 4; ++v) {
            SetRobotView(ViewEyes()[v], 320, 240);
            Robot.Draw(*views[v], 320, 240, DrawWhole);
        }
    }
}

// The same four views with the sample move's end effector path traced in
// each: what View -> Trace end effector adds to a repaint of the views.
void BM_RobotFourTracedViews(benchmark::State& state)
{
    if (!LoadSampleRobot() || Move.OpenMove(Asset("assets/moves/demo.mov").c_str()) != 0) {
        state.SkipWithError("sample robot, scenery or move not found (run from the source root)");
        return;
    }
    Move.Defined = 1;
    TraceVisible = 1;
    Robot.Rendering = Wireframe;
    std::vector<std::unique_ptr<ImageCanvas>> views;
    for (int v = 0; v < 4; ++v)
        views.push_back(std::make_unique<ImageCanvas>(320, 240));
    std::size_t points = 0;
    for (auto _ : state) {
        for (int v = 0; v < 4; ++v) {
            SetRobotView(ViewEyes()[v], 320, 240);
            Robot.Draw(*views[v], 320, 240, DrawWhole);
            points = DrawMoveTrace(*views[v])->Path().Points.size();
        }
    }
    TraceVisible = 0;
    Move.Defined = 0;
    state.counters["path points"] = double(points);
}

void BM_CalculateRobotPosition(benchmark::State& state)
{
    if (!LoadSampleRobot()) {
        state.SkipWithError("sample robot not found (run from the source root)");
        return;
    }
    for (int i = 1; i <= nMotors; ++i)
        Robot.aq[i] = Robot.q0[i];
    for (auto _ : state) {
        Robot.CalculateRobotPosition();
        benchmark::DoNotOptimize(Robot.RbtPnt);
    }
}

BENCHMARK_CAPTURE(BM_BoxesBspBuild, aligned, BoxLayout::Aligned, BoxCount)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoxesPaint, aligned, BoxLayout::Aligned)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoxesPaintUnsorted, aligned, BoxLayout::Aligned)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoxesBspBuild, turned, BoxLayout::Turned, BoxCount)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoxesBspBuild, turned_large, BoxLayout::Turned, LargeBoxCount)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoxesPaint, turned, BoxLayout::Turned)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoxesPaintUnsorted, turned, BoxLayout::Turned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RobotBspBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RobotPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RobotPaintUnsorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RobotFourWireframeViews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RobotFourTracedViews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculateRobotPosition)->Unit(benchmark::kMicrosecond);

void PrintRatio(const MedianReporter& reporter, const char* what, const std::string& sorted,
                const std::string& floor)
{
    const double a = reporter.of(sorted).seconds, b = reporter.of(floor).seconds;
    if (a > 0 && b > 0)
        std::printf("%-40s %.2f x the given triangles painted unsorted\n", what, a / b);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    PrintRatio(reporter, "painting, aligned boxes:", "BM_BoxesPaint/aligned", "BM_BoxesPaintUnsorted/aligned");
    PrintRatio(reporter, "painting, turned boxes:", "BM_BoxesPaint/turned", "BM_BoxesPaintUnsorted/turned");
    PrintRatio(reporter, "painting, sample robot with scenery:", "BM_RobotPaint", "BM_RobotPaintUnsorted");
    const double build = reporter.of("BM_BoxesBspBuild/turned").seconds;
    const double paint = reporter.of("BM_BoxesPaint/turned").seconds;
    if (build > 0 && paint > 0)
        std::printf("turned boxes, 2004 triangles: build %.2f ms + painting %.2f ms = %.2f ms\n", build * 1e3,
                    paint * 1e3, (build + paint) * 1e3);
    if (const double large = reporter.of("BM_BoxesBspBuild/turned_large").seconds; large > 0)
        std::printf("turned boxes, 20004 triangles: build %.1f ms\n", large * 1e3);
    benchmark::Shutdown();
    return 0;
}
