// The station's own state: window arrangement, view steps and the command
// numbers shared by the menu, the accelerators and the tool bar.
#pragma once

#include <cstdint>

extern std::int16_t FourViews;      // 1 four views tiled, 0 one view zoomed
extern std::int16_t ZoomInMove;     // 1 move window enlarged beside one view
extern std::int16_t ChildrenExist;  // 1 once the six child windows exist
extern double MoveFromStep;         // eye-point rotation step, radians
extern double MoveAtStep;           // at-point shift step, length units

constexpr const char* ProgramTitle = "Velmora";
constexpr const char* WarningCaption = "W a r n i n g";

// Cm::LoadRobot and so on.
namespace Cm {
enum : int {
    Exit = 1,
    UnloadScenery = 4,
    InitialPosition = 5,
    SpeedIncrease = 7,
    SpeedDecrease = 8,
    NewMove = 101,
    LoadMove = 102,
    EditMove = 103,
    UnloadMove = 104,
    LoadRobot = 107,
    About = 114,
    AtXPlus = 115,
    AtXMinus = 116,
    FromLeft = 119,
    FromRight = 120,
    FromUp = 121,
    FromDown = 122,
    FromCloser = 123,
    FromAway = 124,
    LoadScenery = 126,
    Execute = 129,
    Rendering = 130,
    AtYPlus = 131,
    AtYMinus = 132,
    AtZPlus = 133,
    AtZMinus = 134,
    WorkingMode = 135,
    CommandMode = 136,
    CopyPosition = 137,
    Axes = 138,
    TimeScaling = 139,
    Stop = 141,
    ExportTrajectory = 142,
    TraceEndEffector = 143,
    ZoomRobotView = 24361,
    MultipleViews = 24362,
    ZoomMoveView = 24363,
};
}  // namespace Cm
