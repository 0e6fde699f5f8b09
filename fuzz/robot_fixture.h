// Shared by the robot model's fuzz targets: the input goes to a file, since
// the readers open files by name, and a small built-in robot stands loaded
// where a reader needs one. The robot and scenery targets read into a fresh
// robot each time, so that every finding replays from its input alone.
#pragma once

#include "recording_canvas.h"
#include "robot.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

inline std::string WriteInput(const char* suffix, const std::uint8_t* data, std::size_t size)
{
    const std::string path =
        "/tmp/korv-fuzz-" + std::to_string(getpid()) + suffix;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

// The built-in robot's name with six joints, so the move and scenery
// readers meet the gripper and the joint-2 polynomials too.
inline void LoadFixtureRobot(RobotClass& robot)
{
    static const char text[] =
        "fixture\n\nName : \"QUORVEL Educational Robot\"\nJoints : 6\nPoints : 8\nLines : 2\n"
        "Surfaces : 2\nColors : 3\n\nJoints\n"
        "1 -150 150 0 0.01 1500 \"ROTARY\"\n2 -120 -50 -90 0.01 1500 \"ROTARY\"\n"
        "3 20 140 0 0.01 1500 \"ROTARY\"\n4 20 200 0 0.015 1500 \"ROTARY\"\n"
        "5 -180 180 90 0.02 1500 \"ROTARY\"\n6 -15 50 0 0.007353 2000 \"PRISMATIC\"\n\nDH\n"
        "1 250 -90 0 0\n2 0 0 -70 220\n3 0 0 80 220\n4 0 90 125 0\n5 60 0 90 0\n6 30 0 0 0\n\n"
        "On : 5\nOff : 0\nPulse : 0.001\nLinks\nL0 : 3\nL1 : 1\nL2 : 1\nL3 : 1\nL4 : 1\nL5 : 1\n"
        "L6 : 0\nPoints\n0 0 0 0\n1 100 0 0\n2 0 100 0\n3 0 0 50\n4 10 0 0\n5 0 10 0\n6 0 0 10\n"
        "7 5 5 5\nLines\n0 3\n3 4\nSurfaces\n0 1 2 -1\n3 4 5 6 -2\nColors\n1 2 3\n4 5 6\n7 8 9\n";
    const std::string path = WriteInput(".rbt", reinterpret_cast<const std::uint8_t*>(text),
                                        sizeof text - 1);
    if (robot.OpenRobot(path.c_str()) == 0) {
        robot.Defined = 1;
        for (int i = 1; i <= nMotors; ++i) robot.vq[i] = robot.q0[i];
        robot.UpdatePose();
    }
}

// Draws the robot in one view, as wireframe and as solids.
inline void DrawBothWays(RobotClass& robot)
{
    RecordingCanvas canvas(320, 240);
    robot.SetCamera(VECTOR{-900, -1200, 900}, VECTOR{0, 0, 400});
    robot.UpdateWinExt(320, 240);
    robot.SetEye();
    for (std::int16_t rendering : {Wireframe, SolidRendering}) {
        robot.Rendering = rendering;
        robot.Draw(canvas, 320, 240, DrawWhole);
    }
}
