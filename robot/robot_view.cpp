// Drawing the robot: its wireframe or solid objects in a view, the cameras
// of the drawable objects, and the position rows of the information window.
#include "robot.h"

#include "common.h"
#include "file_fields.h"

#include <cmath>
#include <cstdio>

// Puts the current pose on screen as a wireframe or solids, and as rows of text. Draw copies the
// world points left by CalculateRobotPosition into the drawable objects, so the pose must be
// brought up to date first. Solid mode redraws its whole picture whatever All says, while a
// DrawMoving wireframe pass stops after the arm. BuildSolids uses the same PlaceSolids step to
// tell the loaders whether the solids fit the renderer's bounds. PrintPos lays out its text
// through InfoRows.
void RobotClass::Draw(Canvas& dc, std::int16_t width, std::int16_t height, std::int16_t All)
{
    if (!Defined) return;
    if (All == DrawMoving) ArmRect = RECT16{width, height, 0, 0};

    const int first = nPointsPerLink[0];
    if (Rendering == SolidRendering) {
        PlaceSolids();
        if (AxesVisible) Axes->View(dc, BlueDashDotLines);
        RbtRendLines->View(dc, CanvasPenLines);
        RbtRendSolid->View(dc, CanvasPenLines);
        return;
    }
    for (int j = first; j < nPoints; ++j) RbtWireFrame->Points[j + 1] = RbtPnt[j];
    RbtWireFrame->View(dc, CanvasPenLines);
    if (All == DrawMoving) return;
    if (AxesVisible) Axes->View(dc, BlueDashDotLines);
    InitialSystem->View(dc, RedLines);
    BasWireFrame->View(dc, CanvasPenLines);
    if (ScnDefined) ScnWireFrame->View(dc, CanvasPenLines);
}

void RobotClass::PlaceSolids()
{
    // Base points never move and scenery points lie beyond nPoints, so only the arm's vertices are
    // replaced.
    for (int j = nPointsPerLink[0]; j < nPoints; ++j)
        RbtRendLines->Points[j + 1] = RbtRendSolid->Points[j + 1] = RbtPnt[j];
    // The solid copies vertices into its triangles, so moved points show only once its tree is
    // rebuilt from them.
    RbtRendSolid->Read3DObject();
}

bool RobotClass::BuildSolids()
{
    // World points must be current before PlaceSolids copies them. Exceeded is then read from the
    // tree just built; on success ExceededLimit is left as it was.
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
    // The pointers are borrowed; the members keep ownership. An object left out here would miss
    // every camera and window size change.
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
    // A simulated pose is known once a robot is defined, but a real one must also have had its
    // position verified.
    return Defined == 0 || (Mode == RealRobot && PositionVerified == 0);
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
    // The sign depends on the rounded count, so -0.04 shows as 0.0 and not -0.0.
    std::snprintf(text, sizeof text, "%s%i.%1i", value < 0 && count > 0 ? "-" : "", int(count / 10),
                  int(count % 10));
    return text;
}

}  // namespace

std::string RobotClass::TimeText(float fullTime) const
{
    return "Time : t=" + Tenths(Time) + " , tf=" + Tenths(fullTime) +
           " , Scaling factor : " + Tenths(TimeScaling);
}


std::string RobotClass::JointsText() const
{
    if (PositionUnknown()) return "Joints : { ? }.";
    std::string text = "Joints : {";
    for (int i = 1; i <= nMotors; ++i) {
        char number[16];
        // Joint values are cut towards zero, not rounded, so 89.9 shows as 089. The width of three
        // includes a minus sign: -5 gives -05.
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
    // Unlike the joints, these are rounded, and they come from the last calculated pose, not from
    // the live joint values.
    std::snprintf(text, sizeof text, "End effector : (%03i, %03i, %03i).",
                  int(Round(float(EndEffector.x))), int(Round(float(EndEffector.y))),
                  int(Round(float(EndEffector.z))));
    return text;
}

// Twelve rows share 84% of the height and eleven gaps the 10% left between the margins. The value
// of g uses rh, and both use h, so the members must be declared in that order.
InfoRows::InfoRows(int clientWidth, int clientHeight)
    : w(clientWidth + 1), h(clientHeight + 1), dx(std::trunc(0.03 * w)), dy(std::trunc(0.03 * h)),
      rh(0.84 * h / 12), g((0.94 * h - 12 * rh) / 11)
{
}

Rect InfoRows::Row(int r) const
{
    // For a client height of 599, h is 600, dy 18, rh 42 and g about 5.45, so row 5 runs from 255
    // to 297.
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
    // The font height drops the fraction of rh; half of that fraction is added back to centre the
    // text.
    return Point{int(row.left + 0.02 * (row.right - row.left)), int(row.top + 0.5 * (rh - int(rh)))};
}

// Top and right edges take colour1, bottom and left colour2, in one continuous path. The caller's
// pen is put back afterwards.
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

void RobotClass::PrintPos(Canvas& dc, int width, int height, float fullTime)
{
    const InfoRows rows(width, height);
    const Font previousFont = dc.set_font(rows.RowFont());
    const ColorRef previousColor = dc.set_text_color(Rgb(0, 0, 0));
    dc.set_background(Rgb(192, 192, 192), false);
    dc.set_text_align(HAlign::Left, VAlign::Top);
    auto box = [&](int r, const std::string& text) {
        const Rect row = rows.Row(r);
        dc.fill_rect(row, Brush{BrushStyle::Solid, Rgb(192, 192, 192)});
        // The border goes on after the fill, which would otherwise paint over it.
        Draw3DRect(dc, row.left, row.top, row.right, row.bottom, Rgb(0, 0, 0), Rgb(255, 255, 255));
        const Point at = rows.TextOrigin(r);
        dc.text_out(at.x, at.y, text, &row);
    };
    // The time row is drawn only during playback; in other modes row 5 is not touched here.
    if (MoveMode == PlaybackCommand) box(5, TimeText(fullTime));
    box(6, JointsText());
    box(7, EndEffectorText());
    dc.set_text_color(previousColor);
    dc.set_font(previousFont);
}
