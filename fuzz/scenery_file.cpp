// The scenery reader on arbitrary bytes, merging into a loaded robot; an
// accepted scenery is drawn and erased again.
#include "robot_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RobotClass robot;
    LoadFixtureRobot(robot);
    if (!robot.Defined) return 0;
    const std::string path = WriteInput(".scn", data, size);
    robot.ScnDefined = robot.OpenScene(path.c_str()) == 0;
    DrawBothWays(robot);
    robot.EraseScene();
    return 0;
}
