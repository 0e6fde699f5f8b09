#include "robot.h"

#include "common.h"
#include "file_fields.h"
#include "move.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

std::uint8_t nMotors = 0;
char QuorvelName[100] = "QUORVEL Educational Robot";
std::int16_t Mode = 0;
std::int16_t MoveMode = 0;
std::int16_t AxesVisible = 1;
float Time = 0;
float TimeScaling = 1.0f;

RobotClass Robot;

namespace {

constexpr int BaseFrameCode = -2;
constexpr int AxesCode = -3;
constexpr int LineCode = -1;

// Where a robot file states its number of surfaces: a file whose solids
// cannot be drawn within the renderer's bounds is refused there.
constexpr std::int16_t SurfacesCountLine = 7;

// The built-in robot's gripper joint.
constexpr float GripperMin = -15.0f;
constexpr float GripperMax = 50.0f;
constexpr float GripperStep = 0.007353f;
constexpr float GripperRate = 2000.0f;
constexpr float GripperStart = 50.0f;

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

std::int16_t RobotClass::OpenRobot(const char* RobotFileName)
{
    ExceededLimit.clear();
    LineFile in(RobotFileName);
    if (!in.IsOpen()) return -1;
    std::FILE* f = in.File();
    auto failed = [&] {
        ExceededLimit = in.Reason();
        return std::int16_t(in.Line());
    };

    in.SkipLines(2);
    if (!ReadName(in, RbtName, sizeof RbtName) || !ReadCount(in, nJoints, 1, MaxJoints, Limits::Joints()))
        return failed();
    const int J = nJoints;
    nMotors = std::uint8_t(IsQuorvel() ? 6 : J);
    nLinks = std::int16_t(J + 1);
    if (!ReadCount(in, nPoints, 0, MaxCount, Limits::Count("points")) ||
        !ReadCount(in, nLines, 0, MaxCount, Limits::Count("lines")) ||
        !ReadCount(in, nSurfaces, 0, MaxCount, Limits::Count("surfaces")) ||
        !ReadCount(in, nColors, 0, MaxColors, Limits::Colours()))
        return failed();
    const int P = nPoints;
    RbtWireFrame->Vertices = RbtRendLines->Vertices = RbtRendSolid->Vertices = std::int16_t(P);
    RbtRendSolid->NumColors = nColors;

    in.SkipLines(2);
    long i = 0;
    float low = 0, high = 0, zero = 0, step = 0, rate = 0;
    char type[StringCapacity + 1] = "";
    for (int n = 0; n < J; ++n) {
        if (in.AtEnd()) return failed();
        FReadInteger(f, i) && FReadReal(f, low) && FReadReal(f, high) && FReadReal(f, zero) &&
            FReadReal(f, step) && FReadReal(f, rate);
        FReadString(f, type);
        if (i < 1 || i > J || rate <= 0 || low > high) return failed();
        JointMin[i] = low;
        JointMax[i] = high;
        JointZero[i] = zero;
        Steps2Q[i] = step;
        MaxRate[i] = rate;
        if (EqualNoCase(type, "ROTARY"))
            TypeOfJoint[i] = 0;
        else if (EqualNoCase(type, "PRISMATIC"))
            TypeOfJoint[i] = 1;
        else
            return failed();
        if (TypeOfJoint[i] == 0) {
            Steps2Q[i] *= DegToRad;
            JointMin[i] *= DegToRad;
            JointMax[i] *= DegToRad;
            JointZero[i] *= DegToRad;
        }
        in.NextLine();
    }

    if (IsQuorvel()) {
        TypeOfJoint[6] = 1;
        JointMin[6] = GripperMin;
        JointMax[6] = GripperMax;
        Steps2Q[6] = GripperStep;
        MaxRate[6] = GripperRate;
        q0[6] = GripperStart;
    }

    in.SkipLines(2);
    float d = 0, alpha = 0, theta = 0, a = 0;
    for (int n = 0; n < J; ++n) {
        if (in.AtEnd()) return failed();
        FReadInteger(f, i) && FReadReal(f, d) && FReadReal(f, alpha) && FReadReal(f, theta) &&
            FReadReal(f, a);
        if (i < 1 || i > J) return failed();
        DHdi[i] = d;
        DHal[i] = a;
        DHai[i] = alpha * DegToRad;
        DHth[i] = theta * DegToRad;
        q0[i] = TypeOfJoint[i] == 0 ? DHth[i] : DHdi[i];
        in.NextLine();
    }

    in.SkipLines(1);
    if (!ReadLabelledReal(in, OnVoltage) || !ReadLabelledReal(in, OffVoltage) ||
        !ReadLabelledReal(in, MinPulseWidth))
        return failed();

    in.SkipLines(1);
    int total = 0;
    for (int link = 0; link <= J; ++link) {
        if (!ReadCount(in, nPointsPerLink[link], 0, P - total)) return failed();
        total += nPointsPerLink[link];
        if (link == J && total != P) return std::int16_t(in.Line() - 1);
    }
    const int basePoints = nPointsPerLink[0];
    BasWireFrame->Vertices = std::int16_t(basePoints);

    in.SkipLines(1);
    auto storePoint = [&](int k, const VECTOR& p) {
        RbtPntRel[k] = p;
        RbtWireFrame->Points[k + 1] = RbtRendLines->Points[k + 1] = RbtRendSolid->Points[k + 1] = p;
        if (k < basePoints) BasWireFrame->Points[k + 1] = p;
    };
    if (!ReadPoints(in, P, P, storePoint)) return failed();

    in.SkipLines(1);
    RbtWireFrame->Length = BasWireFrame->Length = RbtRendLines->Length = 0;
    auto addLine = [&](int p1, int p2) {
        const int u = p1 + 1, v = p2 + 1;
        if (p1 < basePoints && p2 < basePoints)
            return AppendGroup(*BasWireFrame, {u, v, LineCode}) || in.Refuse(Limits::Connections("The base's lines"));
        return (AppendGroup(*RbtWireFrame, {u, v, LineCode}) && AppendGroup(*RbtRendLines, {u, v, LineCode})) ||
               in.Refuse(Limits::Connections("The robot's lines"));
    };
    if (!ReadLines(in, nLines, P, addLine)) return failed();

    in.SkipLines(1);
    RbtRendSolid->Length = 0;
    auto addSurface = [&](const SurfaceLine& s) {
        const int c = int(s.code);
        auto addEdge = [&](int first, int second) {
            const int u = first + 1, v = second + 1;
            if (first < basePoints && second < basePoints)
                return AppendGroup(*BasWireFrame, {u, v, c}) || in.Refuse(Limits::Connections("The base's lines"));
            return HasEdge(*RbtWireFrame, u, v) || AppendGroup(*RbtWireFrame, {u, v, c}) ||
                   in.Refuse(Limits::Connections("The robot's lines"));
        };
        auto addTriangle = [&](int p1, int p2, int p3) {
            return AppendGroup(*RbtRendSolid, {p1 + 1, p2 + 1, p3 + 1, c}) ||
                   in.Refuse(Limits::Connections("The solids"));
        };
        return ForEachEdge(s, addEdge) && ForEachFanTriangle(s, addTriangle);
    };
    if (!ReadSurfaces(in, nSurfaces, P, 0, addSurface)) return failed();
    RbtSolidLength = RbtRendSolid->Length;
    RbtLinesLength = RbtRendLines->Length;
    // Built in the pose the robot is first drawn in, so that a robot that
    // loads is a robot that can be drawn.
    for (int i = 1; i <= nMotors; ++i) aq[i] = q0[i];
    if (!BuildSolids()) return SurfacesCountLine;

    in.SkipLines(1);
    if (!ReadPalette(in, nColors, RbtRendSolid->ColorPal + 1)) return failed();
    return 0;
}

void RobotClass::CalculateFrames(const float* q, double (*T)[3][4]) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) T[0][r][c] = r == c ? 1.0 : 0.0;
    for (int i = 1; i <= nJoints; ++i) {
        const double ca = std::cos(double(DHai[i])), sa = std::sin(double(DHai[i]));
        const double a = DHal[i];
        double c, s, d;
        if (TypeOfJoint[i] == 0) {
            c = std::cos(double(q[i]));
            s = std::sin(double(q[i]));
            d = DHdi[i];
        } else {
            c = std::cos(double(DHth[i]));
            s = std::sin(double(DHth[i]));
            d = q[i];
        }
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

void RobotClass::CalculateRobotPosition()
{
    for (int i = 1; i <= nJoints; ++i) {
        Sin_q[i] = std::sin(double(aq[i]));
        Cos_q[i] = std::cos(double(aq[i]));
    }
    CalculateFrames(aq, T0);
    EndEffector = VECTOR{T0[nJoints][0][3], T0[nJoints][1][3], T0[nJoints][2][3]};

    if (IsQuorvel()) CalculateGripper();

    int j = 0;
    for (int link = 0; link < nLinks; ++link) {
        const double (*M)[4] = T0[link];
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
        const double D = TruncateToInt32(1880.12 - position);
        const double degrees =
            -1.813e-10 * D * D * D + 3.259e-07 * D * D - 0.01071 * D + 20.1575 - 90;
        return float(degrees * 0.01745329);
    }
    return float(double(position) * double(Steps2Q[motor]));
}

void RobotClass::Draw(Canvas& dc, std::int16_t width, std::int16_t height, std::int16_t All)
{
    if (!Defined) return;
    for (int i = 1; i <= nMotors; ++i) aq[i] = Mode == 1 ? StepsToJoint(std::uint8_t(i), qSteps[i]) : vq[i];
    CalculateRobotPosition();
    if (All == 0) ArmRect = RECT16{width, height, 0, 0};

    const int first = nPointsPerLink[0];
    if (Rendering == 1) {
        PlaceSolids();
        if (AxesVisible) Axes->View(dc, 3);
        RbtRendLines->View(dc, 1);
        RbtRendSolid->View(dc, 1);
        return;
    }
    for (int j = first; j < nPoints; ++j) RbtWireFrame->Points[j + 1] = RbtPnt[j];
    RbtWireFrame->View(dc, 1);
    if (All == 0) return;
    if (AxesVisible) Axes->View(dc, 3);
    InitialSystem->View(dc, 2);
    BasWireFrame->View(dc, 1);
    if (ScnDefined) ScnWireFrame->View(dc, 1);
}

void RobotClass::PlaceSolids()
{
    for (int j = nPointsPerLink[0]; j < nPoints; ++j)
        RbtRendLines->Points[j + 1] = RbtRendSolid->Points[j + 1] = RbtPnt[j];
    RbtRendSolid->Read3DObject();
}

bool RobotClass::BuildSolids()
{
    CalculateRobotPosition();
    PlaceSolids();
    if (RbtRendSolid->Exceeded == TThreeDSolid::Bound::Pieces)
        ExceededLimit = Limits::SolidPieces(RbtRendSolid->Given());
    else if (RbtRendSolid->Exceeded == TThreeDSolid::Bound::Depth)
        ExceededLimit = Limits::SolidDepth();
    return RbtRendSolid->Exceeded == TThreeDSolid::Bound::None;
}

std::array<TThreeD*, 7> RobotClass::Objects() const
{
    return {Axes.get(), InitialSystem.get(), RbtWireFrame.get(), BasWireFrame.get(),
            ScnWireFrame.get(), RbtRendLines.get(), RbtRendSolid.get()};
}

void RobotClass::SetEye()
{
    for (TThreeD* obj : Objects()) obj->SetEye();
}

void RobotClass::SetCamera(const VECTOR& from, const VECTOR& at)
{
    for (TThreeD* obj : Objects()) {
        obj->From = from;
        obj->At = at;
    }
}

void RobotClass::UpdateWinExt(std::int16_t width, std::int16_t height)
{
    for (TThreeD* obj : Objects()) obj->UpdateWinExt(width, height);
}

bool RobotClass::PositionUnknown() const
{
    return Defined == 0 || (Mode == 1 && PositionVerified == 0);
}

float RobotClass::ShownJoint(int i) const
{
    return Mode == 1 ? StepsToJoint(std::uint8_t(i), qSteps[i]) : vq[i];
}

namespace {

// The value rounded to tenths as the time row shows it: integer part and
// one digit. Rounding the whole value first lets 1.96 carry into "2.0"; a
// fraction of exactly a half rounds down, as Round does.
std::string Tenths(float value)
{
    const double scaled = std::fabs(double(value)) * 10;
    double tenths = std::floor(scaled);
    if (scaled - tenths > 0.5) tenths += 1;
    const std::int32_t count = TruncateToInt32(tenths);
    char text[32];
    std::snprintf(text, sizeof text, "%s%i.%1i", value < 0 && count > 0 ? "-" : "", int(count / 10),
                  int(count % 10));
    return text;
}

}  // namespace

std::string RobotClass::TimeText() const
{
    return "Time : t=" + Tenths(Time) + " , tf=" + Tenths(Move.FullTime) +
           " , Scaling factor : " + Tenths(TimeScaling);
}

double RobotClass::UserJointValue(int i, float q) const
{
    const double value = double(q) - double(JointZero[i]);
    return TypeOfJoint[i] == 0 ? value / 0.01745329 : value;
}

std::string RobotClass::JointsText() const
{
    if (PositionUnknown()) return "Joints : { ? }.";
    std::string text = "Joints : {";
    for (int i = 1; i <= nMotors; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%03i", int(TruncateToInt32(UserJointValue(i, ShownJoint(i)))));
        if (i > 1) text += ",";
        text += number;
    }
    return text + "}.";
}

std::string RobotClass::EndEffectorText() const
{
    if (PositionUnknown()) return "End effector : ( ? ).";
    char text[80];
    std::snprintf(text, sizeof text, "End effector : (%03i, %03i, %03i).",
                  int(Round(float(EndEffector.x))), int(Round(float(EndEffector.y))),
                  int(Round(float(EndEffector.z))));
    return text;
}

InfoRows::InfoRows(int clientWidth, int clientHeight)
    : w(clientWidth + 1), h(clientHeight + 1), dx(std::trunc(0.03 * w)), dy(std::trunc(0.03 * h)),
      rh(0.84 * h / 12), g((0.94 * h - 12 * rh) / 11)
{
}

Rect InfoRows::Row(int r) const
{
    const double top = dy + r * (rh + g);
    return Rect{int(dx), int(top), int(w - dx), int(top + rh)};
}

Font InfoRows::RowFont() const
{
    return Font{"Arial", int(rh), int(0.025 * (w - 2 * dx)), 400};
}

Point InfoRows::TextOrigin(int r) const
{
    const Rect row = Row(r);
    return Point{int(row.left + 0.02 * (row.right - row.left)), int(row.top + 0.5 * (rh - int(rh)))};
}

void Draw3DRect(Canvas& dc, int x1, int y1, int x2, int y2, ColorRef colour1, ColorRef colour2)
{
    const Pen previous = dc.set_pen(Pen{PenStyle::Solid, 1, colour1});
    dc.move_to(x1, y1);
    dc.line_to(x2, y1);
    dc.line_to(x2, y2);
    dc.set_pen(Pen{PenStyle::Solid, 1, colour2});
    dc.line_to(x1, y2);
    dc.line_to(x1, y1);
    dc.set_pen(previous);
}

void RobotClass::PrintPos(Canvas& dc, int width, int height)
{
    const InfoRows rows(width, height);
    const Font previousFont = dc.set_font(rows.RowFont());
    const ColorRef previousColor = dc.set_text_color(Rgb(0, 0, 0));
    dc.set_background(Rgb(192, 192, 192), false);
    dc.set_text_align(HAlign::Left, VAlign::Top);
    auto box = [&](int r, const std::string& text) {
        const Rect row = rows.Row(r);
        dc.fill_rect(row, Brush{BrushStyle::Solid, Rgb(192, 192, 192)});
        Draw3DRect(dc, row.left, row.top, row.right, row.bottom, Rgb(0, 0, 0), Rgb(255, 255, 255));
        const Point at = rows.TextOrigin(r);
        dc.text_out(at.x, at.y, text, &row);
    };
    if (MoveMode == 1) box(5, TimeText());
    box(6, JointsText());
    box(7, EndEffectorText());
    dc.set_text_color(previousColor);
    dc.set_font(previousFont);
}
