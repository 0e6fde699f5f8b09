// The robot model: the loaded robot's joints, Denavit-Hartenberg table, motor
// step ratios and geometry, its forward kinematics and its drawable objects.
// Reading the files is in robot_reader.cpp, the kinematics and step
// conversions in robot_kinematics.cpp, drawing and the position rows in
// robot_view.cpp.
#pragma once

#include "canvas.h"
#include "solid.h"
#include "threed.h"
#include "vector.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

constexpr int MaxJointSlots = 10;   // per-joint arrays, indexed 1..nJoints
constexpr int MaxJoints = 8;        // joints of a robot file
constexpr int MaxRobotPoints = 200;
constexpr int MaxCount = 199;       // points, lines, surfaces of a file
constexpr int MaxColors = 99;       // palette entries 1..99, robot and scenery together
constexpr int MaxSurfaceVertices = 100;
constexpr float DegToRad = 0.01745329f;

// TypeOfJoint: what a joint's variable moves.
constexpr std::int16_t RotaryJoint = 0;     // the angle theta
constexpr std::int16_t PrismaticJoint = 1;  // the offset d

// RobotClass::Rendering.
constexpr std::int16_t Wireframe = 0;
constexpr std::int16_t SolidRendering = 1;

// RobotClass::Draw's All.
constexpr std::int16_t DrawMoving = 0;  // only the moving wireframe
constexpr std::int16_t DrawWhole = 1;

// Mode: the robot the station shows and commands.
constexpr std::int16_t VirtualRobot = 0;
constexpr std::int16_t RealRobot = 1;

// MoveMode: how the station commands it.
constexpr std::int16_t ManualCommand = 0;    // jogging from the keyboard
constexpr std::int16_t PlaybackCommand = 1;  // executing the loaded move

class RobotClass {
public:
    RobotClass();
    RobotClass(const RobotClass&) = delete;
    RobotClass& operator=(const RobotClass&) = delete;

    // -1: cannot open, 0: loaded, otherwise the number of the first bad line.
    std::int16_t OpenRobot(const char* RobotFileName);
    std::int16_t OpenScene(const char* SceneFileName);
    // When the last file OpenRobot or OpenScene refused went beyond one of the
    // model's capacities: the text naming it, else empty.
    std::string ExceededLimit;
    void EraseScene();

    // Puts the loaded robot where the station's state says: at the commanded
    // joints vq, or at the real arm's motor steps in real mode. Whoever
    // changes vq, qSteps or Mode calls it once; drawing shows the pose as
    // it was last put.
    void UpdatePose();
    void CalculateRobotPosition();
    // The chain's frames for joint values q (1..nJoints), T[0] the identity:
    // the transforms CalculateRobotPosition computes from aq.
    void CalculateFrames(const float* q, double (*T)[3][4]) const;
    // Where the end effector stands for joint values q; what the robot last
    // drew stays as it is.
    VECTOR EndEffectorAt(const float* q) const;
    std::int32_t JointToSteps(std::uint8_t joint, float position) const;
    float StepsToJoint(std::uint8_t motor, std::int32_t position) const;
    // Draws the robot in its last pose. DrawMoving draws only the moving
    // wireframe and recomputes ArmRect.
    void Draw(Canvas& dc, std::int16_t width, std::int16_t height, std::int16_t All);
    void SetEye();
    // Gives all seven drawable objects the camera and the size of a view.
    void SetCamera(const VECTOR& from, const VECTOR& at);
    void UpdateWinExt(std::int16_t width, std::int16_t height);
    // Redraws the time, joints and end-effector rows of an information window
    // of the given client size; fullTime is the loaded move's length.
    void PrintPos(Canvas& dc, int width, int height, float fullTime);

    // The texts of those rows.
    std::string TimeText(float fullTime) const;
    std::string JointsText() const;
    std::string EndEffectorText() const;

    bool IsQuorvel() const;
    // Joint value q of joint i as the user sees it: from the joint's zero,
    // in degrees for a rotary joint.
    double UserJointValue(int i, float q) const;

    std::int16_t nLinks;   // nJoints + 1: link 0 is the base
    std::int16_t nJoints;
    // The Denavit-Hartenberg table, per joint 1..nJoints. Mind the names:
    // DHai is the twist alpha (an angle), DHal the link length a.
    float DHdi[MaxJointSlots];  // offset d, in the file's length unit
    float DHai[MaxJointSlots];  // twist alpha, radians
    float DHth[MaxJointSlots];  // angle theta, radians
    float DHal[MaxJointSlots];  // link length a, in the file's length unit
    // Frame transforms, rows 0..2; kept in double so a long chain keeps the
    // points' precision.
    double T0[MaxJointSlots][3][4];
    // Points of links 0..nJoints, in that order in RbtPntRel.
    std::int16_t nPointsPerLink[MaxJointSlots];
    std::int16_t nPoints;
    std::int16_t nLines;
    std::int16_t nSurfaces;
    std::int16_t nColors;
    // Lengths of RbtRendSolid's and RbtRendLines' lists right after
    // loading: the robot's own triangles and lines, where a scenery's follow.
    std::int16_t RbtSolidLength;
    std::int16_t RbtLinesLength;
    VECTOR RbtPntRel[MaxRobotPoints];  // the file's points, each in its link's frame
    VECTOR RbtPnt[MaxRobotPoints];     // the same in the world, where the pose puts them
    std::int16_t nScenePoints, nSceneLines, nSceneSurfaces, nSceneColors;
    // Sine and cosine of each aq, as the last position calculation left them.
    double Sin_q[MaxJointSlots];
    double Cos_q[MaxJointSlots];
    VECTOR EndEffector;  // the last frame's origin in the pose, world coordinates
    char RbtName[80];
    char ScnName[80];
    std::int16_t Defined;     // a robot is loaded
    std::int16_t ScnDefined;  // a scenery is loaded
    std::int16_t Rendering;   // Wireframe or SolidRendering
    // The real arm's motor steps are known: it has been homed on its switches.
    std::int16_t PositionVerified;
    // Joint values per joint 1..nJoints: radians for a rotary joint, length
    // units for a prismatic one.
    float vq[MaxJointSlots];  // the simulated (commanded) position
    float aq[MaxJointSlots];  // the pose last put: vq, or the real arm's in real mode
    float q0[MaxJointSlots];  // the initial position, the DH table's value of each joint variable
    std::int32_t qSteps[MaxJointSlots];  // the real arm's motor positions, in motor steps
    float JointMin[MaxJointSlots];   // the joint's range, in joint units
    float JointMax[MaxJointSlots];
    float JointZero[MaxJointSlots];  // where the user's joint value counts from
    float Steps2Q[MaxJointSlots];    // joint units per motor step
    float MaxRate[MaxJointSlots];    // the fastest speed a move may give the motor
    std::int16_t TypeOfJoint[MaxJointSlots];  // RotaryJoint or PrismaticJoint
    // The card's output levels for a motor pulse, and the shortest pulse.
    float OnVoltage;
    float OffVoltage;
    float MinPulseWidth;

    std::unique_ptr<TThreeD> Axes;
    std::unique_ptr<TThreeD> InitialSystem;
    std::unique_ptr<TThreeD> RbtWireFrame;
    std::unique_ptr<TThreeD> BasWireFrame;
    std::unique_ptr<TThreeD> ScnWireFrame;
    std::unique_ptr<TThreeD> RbtRendLines;
    std::unique_ptr<TThreeDSolid> RbtRendSolid;

private:
    // Builds the solids as the robot stands at aq; false when the build
    // reached a bound, which ExceededLimit then names.
    bool BuildSolids();
    // Moves the robot's points of the line and solid objects to where the
    // last position calculation put them, and rebuilds the solids' tree.
    void PlaceSolids();
    // The seven drawable objects in the order their cameras are set.
    std::array<TThreeD*, 7> Objects() const;
    void CalculateGripper();
    // The value of joint i the station shows: from the real motor steps in
    // real mode.
    float ShownJoint(int i) const;
    bool PositionUnknown() const;
};

// Rows of the information window: 12 rows between small margins.
struct InfoRows {
    InfoRows(int clientWidth, int clientHeight);
    Rect Row(int r) const;
    Font RowFont() const;
    // Where a row's text starts.
    Point TextOrigin(int r) const;

    int w, h;
    double dx, dy, rh, g;
};

// The frame of a raised or sunken box: colour1 along the top and right,
// colour2 along the bottom and left.
void Draw3DRect(Canvas& dc, int x1, int y1, int x2, int y2, ColorRef colour1, ColorRef colour2);

// Station state the model reads; the station's commands change it.
extern std::uint8_t nMotors;
extern char QuorvelName[100];
extern std::int16_t Mode;         // VirtualRobot or RealRobot
extern std::int16_t MoveMode;     // ManualCommand or PlaybackCommand
extern std::int16_t AxesVisible;
extern float Time;                // move time shown, seconds
extern float TimeScaling;

extern RobotClass Robot;
