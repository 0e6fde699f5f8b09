// tavinor-cli: the robot station's files from the shell.
#include "motion_commands.h"
#include "move.h"
#include "render.h"
#include "robot.h"
#include "station_files.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int Failure = 1;
constexpr int Usage = 2;
constexpr int MaxImageSide = 8192;

// Prints the usage on out; returns the status of a bad command line.
int ShowUsage(std::FILE* out = stderr)
{
    std::fputs(
        "usage: tavinor-cli check [--robot ROBOT.rbt] FILE...\n"
        "       tavinor-cli fk ROBOT.rbt [q1 ... qn]\n"
        "       tavinor-cli move ROBOT.rbt MOVE.mov\n"
        "       tavinor-cli render ROBOT.rbt [--scenery S.scn] [--move M.mov --time T]\n"
        "                          [--view front|side1|side2|up] [--solid] [--size WxH]\n"
        "                          --out FILE.png\n"
        "       tavinor-cli execute ROBOT.rbt MOVE.mov [--card=sim|hardware] [--start-steps s1,...]\n"
        "                           [--iocard=FILE] [--virtual-clock]\n"
        "       tavinor-cli simulate ROBOT.rbt MOVE.mov [--scaling F] [--out-dir D] [--virtual-clock]\n",
        out);
    return Usage;
}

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

bool ParseNumber(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value);
}

int Check(int argc, char** argv)
{
    if (argc == 0) return ShowUsage();
    bool ok = true;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        bool loaded;
        if (arg == "--robot") {
            if (++i == argc) return ShowUsage();
            loaded = LoadRobotFile(argv[i]);
        } else if (EndsWithNoCase(arg, ".rbt")) {
            loaded = LoadRobotFile(argv[i]);
        } else if (EndsWithNoCase(arg, ".scn")) {
            loaded = LoadSceneryFile(argv[i]);
        } else if (EndsWithNoCase(arg, ".mov")) {
            loaded = LoadMoveFile(argv[i]);
        } else if (EndsWithNoCase(arg, ".cfg")) {
            loaded = LoadIOCardFile(argv[i]);
        } else {
            std::fprintf(stderr, "%s: not a robot, scenery, move or I/O card file\n", argv[i]);
            loaded = false;
        }
        if (loaded) std::printf("%s: ok\n", argv[i]);
        ok = ok && loaded;
    }
    return ok ? 0 : Failure;
}

int ForwardKinematics(int argc, char** argv)
{
    if (argc < 1) return ShowUsage();
    if (!LoadRobotFile(argv[0])) return Failure;
    if (argc - 1 > nMotors) {
        std::fprintf(stderr, "the robot has %d joints\n", int(nMotors));
        return Usage;
    }
    for (int i = 1; i < argc; ++i) {
        double value;
        if (!ParseNumber(argv[i], value)) {
            std::fprintf(stderr, "%s: not a joint value\n", argv[i]);
            return Usage;
        }
        // As the user sees it: degrees or length units from the joint's zero.
        if (Robot.TypeOfJoint[i] == 0) value *= DegToRad;
        Robot.vq[i] = float(value + Robot.JointZero[i]);
    }
    for (int i = 1; i <= nMotors; ++i) Robot.aq[i] = Robot.vq[i];
    Robot.CalculateRobotPosition();
    for (int i = 1; i <= Robot.nJoints; ++i)
        std::printf("%.6f %.6f %.6f\n", Robot.T0[i][0][3], Robot.T0[i][1][3], Robot.T0[i][2][3]);
    std::printf("%.6f %.6f %.6f\n", Robot.EndEffector.x, Robot.EndEffector.y, Robot.EndEffector.z);
    std::printf("%s\n%s\n", Robot.JointsText().c_str(), Robot.EndEffectorText().c_str());
    return 0;
}

void PrintList(const char* label, const auto* values)
{
    std::printf(" %s ", label);
    for (int i = 1; i <= nMotors; ++i) std::printf(i > 1 ? ",%ld" : "%ld", long(values[i]));
}

int CompileMove(int argc, char** argv)
{
    if (argc != 2) return ShowUsage();
    if (!LoadRobotFile(argv[0]) || !LoadMoveFile(argv[1])) return Failure;
    std::printf("FullTime %.6f\n", double(Move.FullTime));
    for (int n = 0; n <= Move.Phases; ++n) {
        const PHASESTRUCT& phase = Move.Phase[n];
        std::printf("phase %d start %.6f end %.6f", n, double(phase.StartTime), double(phase.EndTime));
        PrintList("targets", phase.Target);
        PrintList("periods", phase.PulsFreq);
        std::printf("\n");
    }
    return 0;
}

bool ParseSize(const char* text, int& width, int& height)
{
    char tail = 0;
    return std::sscanf(text, "%dx%d%c", &width, &height, &tail) == 2 && width > 0 && height > 0 &&
           width <= MaxImageSide && height <= MaxImageSide;
}

int Render(int argc, char** argv)
{
    if (argc < 1) return ShowUsage();
    const char* robot = argv[0];
    const char* scenery = nullptr;
    const char* move = nullptr;
    const char* out = nullptr;
    double time = 0;
    bool timeGiven = false;
    const ViewCamera* view = FindView("front");
    int width = 640, height = 480;
    bool solid = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--solid") {
            solid = true;
        } else if (!hasValue) {
            return ShowUsage();
        } else if (arg == "--scenery") {
            scenery = argv[++i];
        } else if (arg == "--move") {
            move = argv[++i];
        } else if (arg == "--out") {
            out = argv[++i];
        } else if (arg == "--time") {
            if (!ParseNumber(argv[++i], time)) return ShowUsage();
            timeGiven = true;
        } else if (arg == "--view") {
            view = FindView(argv[++i]);
            if (!view) return ShowUsage();
        } else if (arg == "--size") {
            if (!ParseSize(argv[++i], width, height)) return ShowUsage();
        } else {
            return ShowUsage();
        }
    }
    if (!out || (timeGiven && !move)) return ShowUsage();
    if (!LoadRobotFile(robot)) return Failure;
    if (scenery && !LoadSceneryFile(scenery)) return Failure;
    if (move) {
        if (!LoadMoveFile(move)) return Failure;
        Move.CalculatePosition(float(time));
        for (int i = 1; i <= nMotors; ++i) Robot.vq[i] = Robot.aq[i];
    }
    Robot.Rendering = solid ? 1 : 0;
    if (!RenderView(*view, width, height, out)) {
        std::fprintf(stderr, "%s: cannot write the picture\n", out);
        return Failure;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return ShowUsage();
    const std::string command = argv[1];
    if (command == "--help" && argc == 2) {
        ShowUsage(stdout);
        return 0;
    }
    if (command == "check") return Check(argc - 2, argv + 2);
    if (command == "fk") return ForwardKinematics(argc - 2, argv + 2);
    if (command == "move") return CompileMove(argc - 2, argv + 2);
    if (command == "render") return Render(argc - 2, argv + 2);
    if (command == "execute") return ExecuteCommand(argc - 2, argv + 2);
    if (command == "simulate") return SimulateCommand(argc - 2, argv + 2);
    return ShowUsage();
}
