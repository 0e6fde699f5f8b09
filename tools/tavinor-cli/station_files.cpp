/*
 * Loads the station's files into the global Robot and Move and the I/O card data, turning each
 * reader's result into true or false and a message on stderr. The readers share one convention: 0
 * is success, -1 a file that cannot be opened, and anything else the number of the faulty line. A
 * robot has to come first, and loading one discards the move and scenery loaded before.
 */
#include "station_files.h"

#include "hardware.h"
#include "move.h"
#include "robot.h"

#include <cstdio>

namespace {

// Passes both path and line whatever the format uses, since printf ignores surplus arguments. A
// format that uses both must take the path first.
void Show(const char* format, const char* path, int line = 0)
{
    std::fprintf(stderr, format, path, line);
    std::fputc('\n', stderr);
}

// A line error of a robot or scenery file, and the capacity it went beyond.
void ShowLineError(const char* format, const char* path, int line)
{
    Show(format, path, line);
    if (!Robot.ExceededLimit.empty()) std::fprintf(stderr, "%s\n", Robot.ExceededLimit.c_str());
}

}  // namespace

bool LoadRobotFile(const char* path)
{
    // Cleared before the file is tried, so a robot that fails to load also takes the old move and
    // scenery with it.
    Move.Defined = 0;
    Time = 0;
    Move.FullTime = 0;
    Robot.ScnDefined = 0;
    Robot.PositionVerified = 0;
    const int result = Robot.OpenRobot(path);
    if (result != 0) {
        Robot.Defined = 0;
        if (result == -1)
            Show("Error : Cannot open robot description file '%s'.", path);
        else
            ShowLineError("While loading robot description file '%s',\nan error was found in line number %i",
                          path, result);
        return false;
    }
    // The start position must be in vq before the pose is updated.
    for (int i = 1; i <= nMotors; ++i) Robot.vq[i] = Robot.q0[i];
    Robot.Defined = 1;
    Robot.UpdatePose();
    return true;
}

bool LoadSceneryFile(const char* path)
{
    if (!Robot.Defined) {
        Show("There is no robot loaded.\nYou have to load a robot first and then a scenery.", path);
        return false;
    }
    const int result = Robot.OpenScene(path);
    // A faulty scenery leaves the robot loaded and only marks the scenery as absent.
    Robot.ScnDefined = result == 0;
    if (result == -1)
        Show("Error : Cannot open scenery description file '%s'.", path);
    else if (result != 0)
        ShowLineError("While loading scenery description file '%s',\nan error was found in line number %i.",
                      path, result);
    return result == 0;
}

bool LoadMoveFile(const char* path)
{
    if (!Robot.Defined) {
        Show("There is no robot loaded.\nI have to know which robot the move is made for.\n"
             "Load a robot and try again.",
             path);
        return false;
    }
    const int result = Move.OpenMove(path);
    // A failed load also invalidates an earlier move, while FileName changes on success only.
    Move.Defined = result == 0;
    if (result == 0)
        Move.FileName = path;
    else if (result == -1)
        Show("Error: Cannot open movement file '%s'.", path);
    else
        Show("While loading movement file '%s',\nan error was found in line number %i", path, result);
    return result == 0;
}

bool LoadIOCardFile(const char* path)
{
    const int result = LoadIOData(path);
    if (result == -1)
        Show("Error : Cannot open configuration file 'IOCARD.CFG'"
             "\nThe program will stay locked in simulation mode.",
             path);
    else if (result != 0)
        std::fprintf(stderr,
                     "While loading configuration file 'IOCARD.CFG',\n"
                     "an error occured in line number %i."
                     "\nThe program will stay locked in simulation mode.\n",
                     result);
    return result == 0;
}
