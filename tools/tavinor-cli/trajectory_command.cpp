/*
 * Writes the trajectory of a move to a CSV file. The command line is checked first, then the robot
 * and the move are loaded, and ExportTrajectory samples the shared Move. Faults of the command
 * line end in Usage, failed files in status 1.
 */
#include "trajectory_command.h"

#include "move.h"
#include "station_files.h"
#include "trajectory_file.h"
#include "usage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int Failure = 1;

}  // namespace

int TrajectoryCommand(const cli::CommandLine& line)
{
    std::string error;
    if (!cli::only(line, {"csv", "rate"}, "simulate --csv", error)) return Usage(error);
    if (line.operands.size() != 3) return Usage("simulate takes ROBOT.rbt MOVE.mov");
    if (!line.has("csv")) return Usage("--rate needs --csv");
    const std::string csv = line.value("csv");
    if (csv.empty()) return Usage("option --csv needs a file name");
    double rate = TrajectoryRate;
    const cli::Given* rateOption = nullptr;
    // When --rate is repeated each one is checked and the last counts.
    for (const cli::Given& g : line.options) {
        if (g.name != "rate") continue;
        if (!cli::number(g, rate, error)) return Usage(error);
        // Written as a negation so that NaN is refused too.
        if (!(rate > 0)) return Usage("option --rate: \"" + g.value + "\" is not above 0");
        rateOption = &g;
    }
    // The robot is loaded first; if that fails, || skips the move.
    if (!LoadRobotFile(line.operands[1].c_str()) || !LoadMoveFile(line.operands[2].c_str())) return Failure;
    switch (ExportTrajectory(csv, Move, rate)) {
    case TrajectoryExport::Written:
        return 0;
    case TrajectoryExport::TooLong: {
        char seconds[64];
        std::snprintf(seconds, sizeof seconds, "%.3f", double(Move.FullTime));
        const std::string rateText = rateOption ? rateOption->value : std::to_string(int(TrajectoryRate));
        return Usage("option --rate: \"" + rateText + "\" gives more than " + std::to_string(MaxTrajectoryRows) +
                     " samples of the move's " + seconds + " s");
    }
    case TrajectoryExport::NotWritten:
        break;
    }
    // errno must still be the one ExportTrajectory left, so no other call may come in between.
    std::fprintf(stderr, "%s: cannot write the trajectory: %s\n", csv.c_str(), std::strerror(errno));
    return Failure;
}
