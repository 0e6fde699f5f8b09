// The robot model's state: the station's globals, the loaded robot and the
// fixed drawable objects (the initial system, the long axes).
#include "robot.h"

#include "file_fields.h"

#include <cstring>

std::uint8_t nMotors = 0;
char QuorvelName[100] = "QUORVEL Educational Robot";
std::int16_t Mode = VirtualRobot;
std::int16_t MoveMode = ManualCommand;
std::int16_t AxesVisible = 1;
float Time = 0;
float TimeScaling = 1.0f;

RobotClass Robot;

namespace {

constexpr int BaseFrameCode = -2;
constexpr int AxesCode = -3;

void SetVertex(TThreeD& obj, int vertex, double x, double y, double z)
{
    obj.Points[vertex] = VECTOR{x, y, z};
}

void FillInitialSystem(TThreeD& obj)
{
    static const double corners[16][3] = {
        {0, 0, 0},      {100, 0, 0},    {0, 100, 0},    {0, 0, 100},
        {80, 10, 10},   {80, 10, -10},  {80, -10, 10},  {80, -10, -10},
        {10, 80, 10},   {10, 80, -10},  {-10, 80, 10},  {-10, 80, -10},
        {10, 10, 80},   {10, -10, 80},  {-10, 10, 80},  {-10, -10, 80},
    };
    for (int i = 0; i < 16; ++i) SetVertex(obj, i + 1, corners[i][0], corners[i][1], corners[i][2]);
    obj.Vertices = 16;
    static const int lines[15][2] = {
        {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {3, 9},
        {3, 10}, {3, 11}, {3, 12}, {4, 13}, {4, 14}, {4, 15}, {4, 16},
    };
    obj.Length = 0;
    for (const auto& line : lines) AppendGroup(obj, {line[0], line[1], BaseFrameCode});
}

void FillAxes(TThreeD& obj)
{
    const double far = 99999;
    SetVertex(obj, 1, far, 0, 0);
    SetVertex(obj, 2, -far, 0, 0);
    SetVertex(obj, 3, 0, far, 0);
    SetVertex(obj, 4, 0, -far, 0);
    SetVertex(obj, 5, 0, 0, far);
    SetVertex(obj, 6, 0, 0, -far);
    obj.Vertices = 6;
    obj.Length = 0;
    for (int v = 1; v <= 5; v += 2) AppendGroup(obj, {v, v + 1, AxesCode});
}

}  // namespace

RobotClass::RobotClass()
    : nLinks(0), nJoints(0), DHdi{}, DHai{}, DHth{}, DHal{}, T0{}, nPointsPerLink{},
      nPoints(0), nLines(0), nSurfaces(0), nColors(0), RbtSolidLength(0), RbtLinesLength(0),
      RbtPntRel{}, RbtPnt{}, nScenePoints(0), nSceneLines(0), nSceneSurfaces(0), nSceneColors(0),
      Sin_q{}, Cos_q{}, EndEffector{}, RbtName{}, ScnName{}, Defined(0), ScnDefined(0),
      Rendering(0), PositionVerified(0), vq{}, aq{}, q0{}, qSteps{}, JointMin{}, JointMax{},
      JointZero{}, Steps2Q{}, MaxRate{}, TypeOfJoint{}, OnVoltage(0), OffVoltage(0),
      MinPulseWidth(0), Axes(std::make_unique<TThreeD>()),
      InitialSystem(std::make_unique<TThreeD>()), RbtWireFrame(std::make_unique<TThreeD>()),
      BasWireFrame(std::make_unique<TThreeD>()), ScnWireFrame(std::make_unique<TThreeD>()),
      RbtRendLines(std::make_unique<TThreeD>()), RbtRendSolid(std::make_unique<TThreeDSolid>())
{
    for (auto& frame : T0)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) frame[r][c] = r == c ? 1.0 : 0.0;
    FillInitialSystem(*InitialSystem);
    FillAxes(*Axes);
}

bool RobotClass::IsQuorvel() const
{
    return std::strcmp(RbtName, QuorvelName) == 0;
}
