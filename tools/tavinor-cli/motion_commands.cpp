/*
 * Runs a move on the I/O card or plays it into off-screen canvases, then prints planned against
 * measured time. Both commands settle their options first, install a virtual clock if asked, and
 * load the robot before the move, which cannot be loaded without one. They then set the global
 * modes, hang callbacks on the global Display and hand control to ExecuteMove or SimulateMove,
 * which report back through those callbacks. The callbacks refer to local variables, so Display is
 * emptied again once the run is over.
 */
#include "motion_commands.h"

#include "card_io.h"
#include "cli/command_line.h"
#include "image_canvas.h"
#include "motion.h"
#include "motion_clock.h"
#include "move.h"
#include "render.h"
#include "robot.h"
#include "station_files.h"
#include "usage.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Failure = 1;
constexpr int ViewWidth = 640, ViewHeight = 480;
constexpr int ChartWidth = 480, ChartHeight = 360;
constexpr int SavedFrames = 5;

// The command's own options and its two files.
bool CheckLine(const cli::CommandLine& line, const std::vector<const char*>& allowed, std::string& error)
{
    if (!cli::only(line, allowed, line.operands[0], error)) return false;
    // The command word and the two files.
    if (line.operands.size() == 3) return true;
    error = line.operands[0] + " takes ROBOT.rbt MOVE.mov";
    return false;
}

// Reads a list such as "10,-20,30". An empty text or a trailing comma fails because strtol then
// consumes nothing, and "10 20" fails because a blank is no separator. After a failure steps still
// holds the values read so far.
bool ParseSteps(const char* text, std::vector<std::int32_t>& steps)
{
    steps.clear();
    for (const char* p = text;;) {
        char* end = nullptr;
        // strtol sets errno when a value overflows but does not clear it on success, so an old
        // ERANGE would refuse a good number. The range test next to it is still needed where long
        // is wider than 32 bits.
        errno = 0;
        const long value = std::strtol(p, &end, 10);
        if (end == p || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
        steps.push_back(std::int32_t(value));
        if (*end == '\0') return true;
        if (*end != ',') return false;
        p = end + 1;
    }
}

// Execution waits take no time; every reading of the clock in a simulation
// moves it on by a frame.
VirtualMotionClock executionClock;
// Both clocks live as long as the program, because set_motion_clock keeps being pointed at them
// after the command returns.
VirtualMotionClock simulationClock(10'000'000);

double Seconds(std::int64_t ns)
{
    return double(ns) * 1e-9;
}

void PrintSteps()
{
    std::printf("qSteps");
    for (int i = 1; i <= nMotors; ++i) std::printf(i > 1 ? ",%ld" : " %ld", long(Robot.qSteps[i]));
    std::printf("\n");
}

// The figures of the runs before the move: passes and wall time.
struct LegFigures {
    // Null while no leg is being measured; Print then writes nothing.
    const char* name = nullptr;
    std::int64_t passes = 0;
    std::int64_t begin = 0;

    // The time runs up to this call, so it has to be made as soon as the leg is over, before the
    // figures are reset.
    void Print() const
    {
        if (name)
            std::printf("%s passes %lld actual %.4f s\n", name, static_cast<long long>(passes),
                        Seconds(motion_clock().now_ns() - begin));
    }
};

}  // namespace

int ExecuteCommand(const cli::CommandLine& line)
{
    std::string error;
    if (!CheckLine(line, {"card", "iocard", "virtual-clock", "start-steps"}, error)) return Usage(error);
    const std::string card = line.value("card");
    const std::string config = line.value("iocard");  // else found as the station finds it
    std::vector<std::int32_t> start;
    for (const cli::Given& g : line.options)
        if (g.name == "start-steps" && !ParseSteps(g.value.c_str(), start))
            return Usage("option --start-steps: \"" + g.value + "\" is not whole numbers separated by commas");
    // A null pointer stands for no --card at all, which keeps it apart from an empty value.
    CardKind kind;
    if (!ChooseCardKind(line.has("card") ? card.c_str() : nullptr, kind))
        return Usage("option --card: \"" + card + "\" is not sim or hardware");
    if (line.has("iocard") && config.empty()) return Usage("option --iocard needs a file name");
    if (line.has("virtual-clock")) set_motion_clock(&executionClock);
    if (!LoadRobotFile(line.operands[1].c_str()) || !LoadMoveFile(line.operands[2].c_str())) return Failure;
    // Can be checked only now that the robot has set nMotors. Fewer values than motors are
    // accepted.
    if (start.size() > nMotors) return Usage("the robot has " + std::to_string(nMotors) + " motors");
    const IOCardFile file = FindIOCardFile(StationIOCardSearch(config), kind);
    const std::string message = StartIOCard(file.path.c_str(), kind, file.name);
    if (!message.empty()) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return Failure;
    }
    // The start steps go to a simulated card only; without one they have no effect.
    if (SimulatedCard* card = SimulatedCardInUse()) card->set_config(SimulatedArm(start));
    Mode = RealRobot;
    MoveMode = PlaybackCommand;
    Display.switch_changed = [](int motor, int old_state, int new_state) {
        std::printf("switch motor %d state %d -> %d qSteps %ld\n", motor, old_state, new_state,
                    long(Robot.qSteps[motor]));
    };

    double planned = 0, pauses = 0;
    for (int i = 1; i <= Move.Phases; ++i) {
        planned += double(Move.Phase[i].EndTime) - double(Move.Phase[i].StartTime);
        // A pause is the gap between the end of one phase and the start of the next: an end at 2.0
        // and a start at 2.5 add 0.5 s. Overlapping phases count as 0 rather than shortening the
        // sum. Phase 0 supplies the end time before phase 1.
        pauses += std::max(0.0, double(Move.Phase[i].StartTime) - double(Move.Phase[i - 1].EndTime));
    }
    // The position is unknown at start: homing, the initial position, then
    // the move, as the station's Execute runs them.
    LegFigures leg;
    // Splits the phases reported: until the move's leg starts they belong to homing or the initial
    // position and count in leg, afterwards in passes.
    bool moving = false;
    std::int64_t begin = 0, passes = 0;
    // A new leg closes the one before it, so the old figures are printed before they are reset.
    // For the move itself leg stays without a name, and begin is read after the printing so that
    // it is not counted.
    Display.leg_started = [&](MotionLeg next) {
        leg.Print();
        leg = LegFigures{};
        if (next == MotionLeg::Move) {
            moving = true;
            begin = motion_clock().now_ns();
            return;
        }
        leg.name = next == MotionLeg::Homing ? "homing" : "initial position";
        leg.begin = motion_clock().now_ns();
    };
    // Before the move only the passes are added up; Move.Phase describes the move's own phases, so
    // the planned time is looked up only once moving is set.
    Display.phase_done = [&](int phase, std::int64_t k, double seconds) {
        if (!moving) {
            leg.passes += k;
            return;
        }
        passes += k;
        const PHASESTRUCT& p = Move.Phase[phase];
        std::printf("phase %d planned %.4f s passes %lld actual %.4f s\n", phase,
                    double(p.EndTime) - double(p.StartTime), static_cast<long long>(k), seconds);
    };
    ExecuteMove();
    // Read before anything is printed, so that the output does not count as time of the move.
    const double actual = Seconds(motion_clock().now_ns() - begin);
    PrintSteps();
    // The time the passes made should have taken, with the pauses. A ratio of 1 means the passes
    // kept their pace, above 1 that they ran slow, even when their number differs from the plan.
    const double paced = double(passes) * PassSeconds + pauses;
    std::printf("total planned %.4f s passes %lld actual %.4f s ratio %.5f\n", planned + pauses,
                static_cast<long long>(passes), actual, paced > 0 ? actual / paced : 0.0);
    // The callbacks hold references to leg, moving, begin and passes, which end with this
    // function.
    Display = MotionDisplay{};
    AttachCard(nullptr);
    return 0;
}

int SimulateCommand(const cli::CommandLine& line)
{
    std::string error;
    if (!CheckLine(line, {"scaling", "out-dir", "virtual-clock"}, error)) return Usage(error);
    double scaling = 1;
    for (const cli::Given& g : line.options) {
        if (g.name != "scaling") continue;
        if (!cli::number(g, scaling, error)) return Usage(error);
        // Written as a negation so that NaN is refused too; scaling <= 0 would let it through.
        if (!(scaling > 0)) return Usage("option --scaling: \"" + g.value + "\" is not above 0");
    }
    const std::string outDirText = line.value("out-dir");
    // Points into outDirText, which has to outlive it. Null means that no pictures are wanted; an
    // empty name is refused below.
    const char* outDir = line.has("out-dir") ? outDirText.c_str() : nullptr;
    if (outDir && !*outDir) return Usage("option --out-dir needs a directory");
    if (line.has("virtual-clock")) set_motion_clock(&simulationClock);
    if (!LoadRobotFile(line.operands[1].c_str()) || !LoadMoveFile(line.operands[2].c_str())) return Failure;
    if (outDir) {
        // Done before the simulation, so that an unusable directory is reported without playing
        // the move first. The overload with an error code reports failure without throwing.
        std::error_code error;
        std::filesystem::create_directories(outDir, error);
        if (error) {
            std::fprintf(stderr, "%s: %s\n", outDir, error.message().c_str());
            return Failure;
        }
    }
    TimeScaling = float(scaling);
    SimOnlyMode = 1;
    Mode = VirtualRobot;
    MoveMode = PlaybackCommand;
    ImageCanvas view(ViewWidth, ViewHeight), chart(ChartWidth, ChartHeight);
    Move.Draw(chart);

    // A few frames, spread over the move, copied as they are shown and saved
    // afterwards so that writing files does not slow the simulation.
    const double target = Move.FullTime / scaling;
    // Filled in pairs by the progress callback: the same index is the same moment in both.
    std::vector<std::unique_ptr<Canvas>> frames, charts;
    std::int64_t begin = 0;
    if (outDir)
        Display.progress = [&] {
            const double elapsed = Seconds(motion_clock().now_ns() - begin);
            // Takes four pictures during the run, at 0, 1/4, 1/2 and 3/4 of the target time: for 8
            // s, at the first calls from 0, 2, 4 and 6 s on. The fifth is the final view, saved as
            // frame-end.
            if (int(frames.size()) >= SavedFrames - 1 || elapsed < target * double(frames.size()) / (SavedFrames - 1))
                return;
            frames.push_back(view.create_bitmap(ViewWidth, ViewHeight));
            frames.back()->copy_from(view, Rect{0, 0, ViewWidth, ViewHeight}, Point{0, 0});
            charts.push_back(chart.create_bitmap(ChartWidth, ChartHeight));
            charts.back()->copy_from(chart, Rect{0, 0, ChartWidth, ChartHeight}, Point{0, 0});
        };
    const ViewCamera* front = FindView("front");
    const SimulationView simulationWin{&view, front->from, VECTOR{0, 0, 400}};
    // The progress callback measures from this value through a reference, so it must be set before
    // the simulation starts.
    begin = motion_clock().now_ns();
    SimulateMove(nullptr, simulationWin, &chart);
    const double wall = Seconds(motion_clock().now_ns() - begin);
    Display = MotionDisplay{};
    // Worked out from the move's length, not counted: at 25 frames a second a 4 s move gives 100.
    // The fps printed below rests on it.
    const long frameCount = std::lround(double(FrameRate) * Move.FullTime);

    if (outDir) {
        const std::string dir = outDir;
        bool saved = chart.save_png(dir + "/chart.png") && view.save_png(dir + "/frame-end.png");
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const std::string n = std::to_string(i);
            // After the first failure the && skips all further saving, so no later file disturbs
            // errno before it is reported. The casts rely on an ImageCanvas making bitmaps of its
            // own type.
            saved = saved && static_cast<ImageCanvas&>(*frames[i]).save_png(dir + "/frame-" + n + ".png") &&
                    static_cast<ImageCanvas&>(*charts[i]).save_png(dir + "/chart-" + n + ".png");
        }
        if (!saved) {
            std::fprintf(stderr, "%s: cannot write the pictures: %s\n", outDir, std::strerror(errno));
            return Failure;
        }
    }
    std::printf("simulated %.4f s wall %.4f s target %.4f s ratio %.5f frames %ld fps %.1f framerate %.1f\n",
                double(Move.FullTime), wall, target, target > 0 ? wall / target : 0.0, frameCount,
                wall > 0 ? double(frameCount) / wall : 0.0, double(FrameRate));
    return 0;
}
