// The robot description reader on arbitrary bytes; a file it accepts is also
// positioned and drawn.
#include "robot_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RobotClass robot;
    const std::string path = WriteInput(".rbt", data, size);
    if (robot.OpenRobot(path.c_str()) == 0) {
        robot.Defined = 1;
        for (int i = 1; i <= nMotors; ++i) robot.vq[i] = robot.q0[i];
        robot.UpdatePose();
        DrawBothWays(robot);
    }
    return 0;
}
