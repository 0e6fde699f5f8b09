// The scenery reader on arbitrary bytes, merging into a loaded robot; an
// accepted scenery is drawn and erased again.
#include "robot_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool loaded = (LoadFixtureRobot(), Robot.Defined == 1);
    if (!loaded) return 0;
    const std::string path = WriteInput(".scn", data, size);
    Robot.ScnDefined = Robot.OpenScene(path.c_str()) == 0;
    DrawBothWays();
    Robot.EraseScene();
    Robot.ScnDefined = 0;
    return 0;
}
