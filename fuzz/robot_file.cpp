// The robot description reader on arbitrary bytes; a file it accepts is also
// positioned and drawn.
#include "robot_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = WriteInput(".rbt", data, size);
    if (Robot.OpenRobot(path.c_str()) == 0) {
        Robot.Defined = 1;
        for (int i = 1; i <= nMotors; ++i) Robot.vq[i] = Robot.q0[i];
        DrawBothWays();
    }
    Robot.Defined = 0;
    return 0;
}
