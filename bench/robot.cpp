// The robot station's drawing: BSP build and painting of generated box scenes
// and of the sample robot with its scenery, the same triangles painted without
// the tree (the canvas's own floor), the four wireframe views and the forward
// kinematics, and the four views with a move's path traced. Prints the
// painting-to-floor ratios after the table.
#include "tests/box_scene.h"
#include "image_canvas.h"
#include "move.h"
#include "path_trace.h"
#include "robot.h"
#include "solid.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr int BoxCount = 167; // 2004 triangles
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

void Collect(const BSPNode* node, std::set<const TRIANGLE*>& painted)
{
    if (!node)
        return;
    painted.insert(node->Tri);
    Collect(node->Inside, painted);
    Collect(node->Outside, painted);
}

// The painted triangles in master-list order: what the tree paints, unsorted.
std::vector<const TRIANGLE*> Unsorted(const TThreeDSolid& solid)
{
    std::set<const TRIANGLE*> painted;
    Collect(solid.Tree, painted);
    std::vector<const TRIANGLE*> order;
    for (const TRIANGLE* t = solid.TriL; t; t = t->Next)
        if (painted.count(t))
            order.push_back(t);
    return order;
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
    const std::vector<const TRIANGLE*> unsorted = Unsorted(solid);
    for (auto _ : state) {
        if (sorted) {
            solid.View(dc, CanvasPenLines);
        } else {
            for (const TRIANGLE* t : unsorted)
                solid.DisplayTriangle(dc, *t);
        }
    }
    state.counters["pieces"] = double(unsorted.size());
}

void BM_BoxesBspBuild(benchmark::State& state, BoxLayout layout)
{
    const std::vector<SceneTriangle> scene = BoxScene(BoxCount, Seed, 600.0, layout);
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

BENCHMARK_CAPTURE(BM_BoxesBspBuild, aligned, BoxLayout::Aligned)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoxesPaint, aligned, BoxLayout::Aligned)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoxesPaintUnsorted, aligned, BoxLayout::Aligned)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoxesBspBuild, turned, BoxLayout::Turned)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoxesPaint, turned, BoxLayout::Turned)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoxesPaintUnsorted, turned, BoxLayout::Turned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RobotBspBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RobotPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RobotPaintUnsorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RobotFourWireframeViews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RobotFourTracedViews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculateRobotPosition)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration (the median when repeated) so
// the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || median))
                seconds[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio(const char* what, const std::string& sorted, const std::string& floor) const
    {
        auto a = seconds.find(sorted), b = seconds.find(floor);
        if (a != seconds.end() && b != seconds.end() && b->second > 0)
            std::printf("%-40s %.2f x the unsorted floor\n", what, a->second / b->second);
    }

    std::map<std::string, double> seconds;
};

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("painting, aligned boxes:", "BM_BoxesPaint/aligned", "BM_BoxesPaintUnsorted/aligned");
    reporter.PrintRatio("painting, turned boxes:", "BM_BoxesPaint/turned", "BM_BoxesPaintUnsorted/turned");
    reporter.PrintRatio("painting, sample robot with scenery:", "BM_RobotPaint", "BM_RobotPaintUnsorted");
    benchmark::Shutdown();
    return 0;
}
