// The move compiler on arbitrary bytes against a loaded robot; an accepted
// move is sampled at a few times.
#include "move.h"
#include "robot_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool loaded = (LoadFixtureRobot(Robot), Robot.Defined == 1);
    if (!loaded) return 0;
    const std::string path = WriteInput(".mov", data, size);
    if (Move.OpenMove(path.c_str()) == 0) {
        for (float t : {0.0f, 0.5f * Move.FullTime, Move.FullTime, Move.FullTime + 1})
            Move.CalculatePosition(t);
        Robot.CalculateRobotPosition();
    }
    return 0;
}
