// The robot's kinematics: the chain's frames from the Denavit-Hartenberg
// table, the points of every link, the built-in robot's gripper, and the
// conversions between joint values and motor steps.
#include "robot.h"

#include "common.h"

#include <algorithm>
#include <cmath>

// Turns joint values into positions by chaining one link transform after another, and converts
// between joint values and motor steps. UpdatePose picks the values to show, stores them in aq and
// runs CalculateRobotPosition, which fills the frames, the end effector and the world points.
// EndEffectorAt runs the same frame calculation on a caller's q and leaves the stored pose alone.
// Joints count from 1 and frame 0 is the fixed base, so T needs nJoints + 1 entries.
void RobotClass::CalculateFrames(const float* q, double (*T)[3][4]) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) T[0][r][c] = r == c ? 1.0 : 0.0;
    for (int i = 1; i <= nJoints; ++i) {
        const double ca = std::cos(double(DHai[i])), sa = std::sin(double(DHai[i]));
        const double a = DHal[i];
        double c, s, d;
        // The joint value replaces one table entry: theta for a rotary joint, d for a sliding one.
        // The other entry stays as the table gives it.
        if (TypeOfJoint[i] == RotaryJoint) {
            c = std::cos(double(q[i]));
            s = std::sin(double(q[i]));
            d = DHdi[i];
        } else {
            c = std::cos(double(DHth[i]));
            s = std::sin(double(DHth[i]));
            d = q[i];
        }
        // The product with the link transform is written out by hand. Its bottom row is 0 0 0 1,
        // so the old translation P[3] enters the last column only.
        for (int r = 0; r < 3; ++r) {
            const double* P = T[i - 1][r];
            double* row = T[i][r];
            row[0] = P[0] * c + P[1] * s;
            row[1] = -P[0] * s * ca + P[1] * c * ca + P[2] * sa;
            row[2] = sa * (P[0] * s - P[1] * c) + ca * P[2];
            row[3] = P[0] * c * a + P[1] * s * a + P[2] * d + P[3];
        }
    }
}

VECTOR RobotClass::EndEffectorAt(const float* q) const
{
    double T[MaxJointSlots][3][4];
    CalculateFrames(q, T);
    return VECTOR{T[nJoints][0][3], T[nJoints][1][3], T[nJoints][2][3]};
}

float RobotClass::ShownJoint(int i) const
{
    return Mode == RealRobot ? StepsToJoint(std::uint8_t(i), qSteps[i]) : vq[i];
}

void RobotClass::UpdatePose()
{
    if (!Defined) return;
    for (int i = 1; i <= nMotors; ++i) aq[i] = ShownJoint(i);
    CalculateRobotPosition();
}

void RobotClass::CalculateRobotPosition()
{
    for (int i = 1; i <= nJoints; ++i) {
        Sin_q[i] = std::sin(double(aq[i]));
        Cos_q[i] = std::cos(double(aq[i]));
    }
    CalculateFrames(aq, T0);
    EndEffector = VECTOR{T0[nJoints][0][3], T0[nJoints][1][3], T0[nJoints][2][3]};

    // The gripper's relative points must be set before the loop below carries them into world
    // coordinates.
    if (IsQuorvel()) CalculateGripper();

    int j = 0;
    for (int link = 0; link < nLinks; ++link) {
        const double (*M)[4] = T0[link];
        // RbtPntRel is one flat list grouped by link, so j runs on across links: with 4 and 3
        // points, link 1 owns points 4 to 6.
        for (int n = 0; n < nPointsPerLink[link] && j < MaxRobotPoints; ++n, ++j) {
            const VECTOR& p = RbtPntRel[j];
            RbtPnt[j] = VECTOR{M[0][0] * p.x + M[0][1] * p.y + M[0][2] * p.z + M[0][3],
                               M[1][0] * p.x + M[1][1] * p.y + M[1][2] * p.z + M[1][3],
                               M[2][0] * p.x + M[2][1] * p.y + M[2][2] * p.z + M[2][3]};
        }
    }
}

// The fingers of the built-in robot: a linkage of length 41 from pivot 73
// sets points 75..80 for the opening aq[6]; 81..91 mirror 70..80. A pivot
// too far off for the opening leaves the linkage stretched flat rather than
// the points undefined.
void RobotClass::CalculateGripper()
{
    // The clamp is written back to aq, so the stored pose changes too.
    if (aq[6] < 0) aq[6] = 0;
    const double g = aq[6];
    VECTOR* P = RbtPntRel;
    P[75].y = g / 2 + 6;
    P[75].z = std::sqrt(std::max(0.0, 1681 - (P[75].y - P[73].y) * (P[75].y - P[73].y))) + P[73].z;
    P[76].y = P[75].y + 25;
    P[76].z = P[75].z;
    P[77].y = P[76].y + 6;
    P[77].z = P[75].z - 6;
    P[78].y = P[77].y;
    P[78].z = P[77].z + 12;
    P[79].y = g / 2;
    P[79].z = P[77].z + 62;
    P[80].y = g / 2;
    P[80].z = P[77].z;
    for (int k = 81; k <= 91; ++k) {
        P[k].z = P[k - 11].z;
        P[k].y = -P[k - 11].y;
    }
}

std::int32_t RobotClass::JointToSteps(std::uint8_t joint, float position) const
{
    if (joint >= MaxJointSlots) return 0;
    if (IsQuorvel() && joint == 2) {
        const double A = -0.000529128, B = 0.440548, C = 85.2965;
        const double f = position / 0.01745329 + 90;
        return TruncateToInt32(-(A * f * f * f - B * f * f - C * f));
    }
    return TruncateToInt32(double(position) / double(Steps2Q[joint]));
}

float RobotClass::StepsToJoint(std::uint8_t motor, std::int32_t position) const
{
    if (motor >= MaxJointSlots) return 0;
    if (IsQuorvel() && motor == 2) {
        // For position 0, D truncates to 1880 and the cubic gives about -90.03 degrees, which is
        // then returned in radians.
        const double D = TruncateToInt32(1880.12 - position);
        const double degrees =
            -1.813e-10 * D * D * D + 3.259e-07 * D * D - 0.01071 * D + 20.1575 - 90;
        return float(degrees * 0.01745329);
    }
    return float(double(position) * double(Steps2Q[motor]));
}

double RobotClass::UserJointValue(int i, float q) const
{
    // The zero offset is in the joint's internal unit, so it comes off before radians become
    // degrees.
    const double value = double(q) - double(JointZero[i]);
    return TypeOfJoint[i] == RotaryJoint ? value / 0.01745329 : value;
}
