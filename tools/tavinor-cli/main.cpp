// tavinor-cli: the robot station's files from the shell.
#include "cli/checked_output.h"
#include "cli/command_line.h"
#include "cli/numbers.h"
#include "motion_commands.h"
#include "move.h"
#include "path_trace.h"
#include "render.h"
#include "robot.h"
#include "station_files.h"
#include "trajectory_command.h"
#include "usage.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// The exit status of a command that could not load or write a file; mistakes on the command line
// go through Usage instead.
constexpr int Failure = 1;
// Bounds both sides of a picture. RenderView narrows them to 16-bit signed integers, so a larger
// limit has to stay below 32768.
constexpr int MaxImageSide = 8192;

// One table serves all the commands: true marks an option that takes a value. Each command then
// narrows the set with its own list in cli::only, so a new option has to be entered in both
// places.
const std::vector<cli::Option> Options = {
    {"robot", true},   {"scenery", true},     {"move", true},     {"time", true},    {"view", true},
    {"solid"},         {"size", true},        {"out", true},      {"card", true},    {"start-steps", true},
    {"iocard", true},  {"virtual-clock"},     {"scaling", true},  {"out-dir", true},  {"csv", true},
    {"rate", true},    {"trace"},
};

// "option --NAME: "VALUE" WHAT".
std::string Bad(const cli::Given& option, const char* what)
{
    return "option --" + option.name + ": \"" + option.value + "\" " + what;
}

// Compares the tail only: "Demo.MOV" against ".mov" starts at index 4. A text shorter than the
// suffix is refused first, since text.size() - n would wrap around. The casts to unsigned char
// matter because tolower is undefined for negative char values.
bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    const std::size_t n = std::strlen(suffix);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) !=
            std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

// The operands after the command: at least least, at most most of them.
bool Operands(const cli::CommandLine& line, std::size_t least, std::size_t most, const char* what,
              std::string& error)
{
    // The first operand is the command word and does not count. Callers must have at least that
    // one, which main makes sure of.
    const std::size_t n = line.operands.size() - 1;
    if (n >= least && n <= most) return true;
    error = line.operands[0] + " takes " + what;
    return false;
}

// Goes on after a failure, so one bad file does not hide the state of the others; a single failure
// is enough for a failing exit status. The loaders put their messages on stderr, and the ok lines
// go to stdout.
int Check(const cli::CommandLine& line)
{
    std::string error;
    if (!cli::only(line, {"robot"}, "check", error)) return Usage(error);
    if (line.operands.size() == 1 && !line.has("robot")) return Usage("check takes at least one FILE");
    bool ok = true;
    auto report = [&](const std::string& file, bool loaded) {
        if (loaded) std::printf("%s: ok\n", file.c_str());
        ok = ok && loaded;
    };
    // The robots first: a move is checked against the robot loaded before it.
    for (const cli::Given& g : line.options) report(g.value, LoadRobotFile(g.value.c_str()));
    // Order matters, because the files load into the same global robot and move. A scenery or move
    // is refused after a robot that failed to load, since that leaves no robot defined.
    for (std::size_t i = 1; i < line.operands.size(); ++i) {
        const std::string& file = line.operands[i];
        bool loaded;
        if (EndsWithNoCase(file, ".rbt")) {
            loaded = LoadRobotFile(file.c_str());
        } else if (EndsWithNoCase(file, ".scn")) {
            loaded = LoadSceneryFile(file.c_str());
        } else if (EndsWithNoCase(file, ".mov")) {
            loaded = LoadMoveFile(file.c_str());
        } else if (EndsWithNoCase(file, ".cfg")) {
            loaded = LoadIOCardFile(file.c_str());
        } else {
            std::fprintf(stderr, "%s: not a robot, scenery, move or I/O card file\n", file.c_str());
            loaded = false;
        }
        report(file, loaded);
    }
    return ok ? 0 : Failure;
}

int ForwardKinematics(const cli::CommandLine& line)
{
    std::string error;
    // The number of joints is known only once the robot is loaded, so there is no upper limit
    // here; the count is checked against nMotors below.
    if (!cli::only(line, {}, "fk", error) || !Operands(line, 1, SIZE_MAX, "ROBOT.rbt [q1 ... qn]", error))
        return Usage(error);
    if (!LoadRobotFile(line.operands[1].c_str())) return Failure;
    // Leaves out the command word and the robot file: "fk r.rbt 10 20" has four operands and gives
    // two joint values. Joints without a value keep the start position LoadRobotFile gave them.
    const std::size_t given = line.operands.size() - 2;
    if (given > std::size_t(nMotors)) return Usage("the robot has " + std::to_string(nMotors) + " joints");
    for (std::size_t i = 1; i <= given; ++i) {
        double value;
        if (!cli::whole_number(line.operands[i + 1], value))
            return Usage("\"" + line.operands[i + 1] + "\" is not a joint value");
        // As the user sees it: degrees or length units from the joint's zero.
        if (Robot.TypeOfJoint[i] == RotaryJoint) value *= DegToRad;
        // Joints count from 1, and the value of joint i is operand i + 1. For a rotary joint 90
        // has become about 1.5708 by now; other joints are taken as typed. The joint's zero is
        // added after the conversion, so it is in the model's own units.
        Robot.vq[i] = float(value + Robot.JointZero[i]);
    }
    // Copies every motor, given or not, so that vq and aq agree when the position is calculated
    // and the texts are made.
    for (int i = 1; i <= nMotors; ++i) Robot.aq[i] = Robot.vq[i];
    Robot.CalculateRobotPosition();
    // Column 3 of rows 0 to 2 is the translation of a homogeneous transform, so each joint gives
    // one line of x, y and z.
    for (int i = 1; i <= Robot.nJoints; ++i)
        std::printf("%.6f %.6f %.6f\n", Robot.T0[i][0][3], Robot.T0[i][1][3], Robot.T0[i][2][3]);
    std::printf("%.6f %.6f %.6f\n", Robot.EndEffector.x, Robot.EndEffector.y, Robot.EndEffector.z);
    std::printf("%s\n%s\n", Robot.JointsText().c_str(), Robot.EndEffectorText().c_str());
    return 0;
}

// The cast to long lets one format serve arrays of different number types. Values 1, 2, 3 under
// "targets" print as " targets 1,2,3".
void PrintList(const char* label, const auto* values)
{
    std::printf(" %s ", label);
    for (int i = 1; i <= nMotors; ++i) std::printf(i > 1 ? ",%ld" : "%ld", long(values[i]));
}

int CompileMove(const cli::CommandLine& line)
{
    std::string error;
    if (!cli::only(line, {}, "move", error) || !Operands(line, 2, 2, "ROBOT.rbt MOVE.mov", error))
        return Usage(error);
    if (!LoadRobotFile(line.operands[1].c_str()) || !LoadMoveFile(line.operands[2].c_str())) return Failure;
    std::printf("FullTime %.6f\n", double(Move.FullTime));
    // Runs from 0 through Phases, one line more than the phase count. ExecuteCommand counts its
    // phases from 1 and uses phase 0 only for the end time before the first.
    for (int n = 0; n <= Move.Phases; ++n) {
        const PHASESTRUCT& phase = Move.Phase[n];
        std::printf("phase %d start %.6f end %.6f", n, double(phase.StartTime), double(phase.EndTime));
        PrintList("targets", phase.Target);
        PrintList("periods", phase.PulsFreq);
        std::printf("\n");
    }
    return 0;
}

// The extra %c catches anything after the height: "640x480" converts two items and passes,
// "640x480p" converts three and fails, "640x" only one. Width and height may already be changed
// when it returns false.
bool ParseSize(const std::string& text, int& width, int& height)
{
    char tail = 0;
    return std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) == 2 && width > 0 && height > 0 &&
           width <= MaxImageSide && height <= MaxImageSide;
}

int Render(const cli::CommandLine& line)
{
    std::string error;
    if (!cli::only(line, {"scenery", "move", "time", "view", "solid", "size", "out", "trace"}, "render", error) ||
        !Operands(line, 1, 1, "one ROBOT.rbt", error))
        return Usage(error);
    double time = 0;
    const ViewCamera* view = FindView("front");
    int width = 640, height = 480;
    for (const cli::Given& g : line.options) {
        if (g.name == "time" && !cli::number(g, time, error)) return Usage(error);
        // The assignment runs only for --view. An unknown name makes view null and ends the
        // command here, so view is never null when RenderView gets it.
        if (g.name == "view" && !(view = FindView(g.value.c_str())))
            return Usage(Bad(g, "is not front, side1, side2 or up"));
        if (g.name == "size" && !ParseSize(g.value, width, height))
            return Usage(Bad(g, "is not WxH with sides of 1 to 8192"));
    }
    const std::string out = line.value("out"), scenery = line.value("scenery"), move = line.value("move");
    if (out.empty()) return Usage("render needs --out FILE.png");
    if (line.has("time") && move.empty()) return Usage("--time needs --move");
    if (line.has("trace") && move.empty()) return Usage("--trace needs --move");
    if (!LoadRobotFile(line.operands[1].c_str())) return Failure;
    if (!scenery.empty() && !LoadSceneryFile(scenery.c_str())) return Failure;
    if (!move.empty()) {
        if (!LoadMoveFile(move.c_str())) return Failure;
        // Without --time this is time 0. The joint values are then taken from aq into vq before
        // the pose is updated, so the picture shows the robot at that moment of the move.
        Move.CalculatePosition(float(time));
        for (int i = 1; i <= nMotors; ++i) Robot.vq[i] = Robot.aq[i];
        Robot.UpdatePose();
    }
    Robot.Rendering = line.has("solid") ? SolidRendering : Wireframe;
    TraceVisible = line.has("trace") ? 1 : 0;
    // A traced move shows what it has travelled by the time given.
    const std::optional<double> travelled = line.has("time") ? std::optional<double>(time) : std::nullopt;
    if (!RenderView(*view, width, height, out, travelled)) {
        std::fprintf(stderr, "%s: cannot write the picture: %s\n", out.c_str(), std::strerror(errno));
        return Failure;
    }
    return 0;
}

int Run(const cli::CommandLine& line)
{
    const std::string& command = line.operands[0];
    if (command == "check") return Check(line);
    if (command == "fk") return ForwardKinematics(line);
    if (command == "move") return CompileMove(line);
    if (command == "render") return Render(line);
    if (command == "execute") return ExecuteCommand(line);
    // The choice is made before any option is checked, so SimulateCommand never sees --csv or
    // --rate and does not list them as its own.
    if (command == "simulate")
        return line.has("csv") || line.has("rate") ? TrajectoryCommand(line) : SimulateCommand(line);
    return Usage("unknown command " + command);
}

}  // namespace

// Help and version come before the test for a command, so --help works alone. Run reads the first
// operand unchecked and relies on that test. Commands return their status instead of exiting, so
// that it passes through cli::finish.
int main(int argc, char** argv)
{
    cli::check_output_from_start();
    cli::CommandLine line;
    std::string error;
    if (!cli::parse(argc, argv, Options, line, error)) return Usage(error);
    if (line.help || line.version) return cli::help_or_version("tavinor-cli", line.help, UsageText, HelpText);
    if (line.operands.empty()) return Usage("a command is missing");
    return cli::finish("tavinor-cli", Run(line));
}
