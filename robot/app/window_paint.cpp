/*
 * Paints client areas from the global Robot, Move, Mode and MoveMode: the robot view, the move
 * chart and the information rows, with a notice instead when the real position is unknown or no
 * move is loaded. Each painter fills the whole canvas first, so nothing of the old picture has to
 * be kept. Pens, brushes, fonts and text colours are put back from the values their setters
 * returned, while text alignment goes back to left and top.
 */
#include "window_paint.h"

#include "motion.h"
#include "motion_calls.h"
#include "move.h"
#include "path_trace.h"
#include "robot.h"

#include <cstdio>

namespace {

constexpr ColorRef Blue = Rgb(0, 0, 255);
constexpr ColorRef LightGrey = Rgb(192, 192, 192);
constexpr ColorRef Black = Rgb(0, 0, 0);
constexpr ColorRef White = Rgb(255, 255, 255);

// The format must hold exactly one %s; snprintf cuts a longer text at 255 characters and still
// ends it.
std::string Format(const char* format, const char* value)
{
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The texts of rows 0..5; row 5 stays empty when the position rows fill it.
void InformationTexts(std::string (&texts)[6])
{
    const bool robot = Robot.Defined;
    texts[0] = robot ? Format("Robot : %s.", Robot.RbtName) : "Robot : None !";
    texts[1] = robot && Robot.ScnDefined ? Format("Scenery : %s.", Robot.ScnName) : "Scenery : None !";
    texts[2] = Move.Defined ? Format("Move : %s.", Move.FileName.c_str()) : "Move : None !";
    texts[3] = robot ? Format("Working Mode : %s.", Mode == VirtualRobot ? "Virtual" : "Real") : "Working Mode : None !";
    texts[4] = robot ? Format("Command Mode : %s.", MoveMode == ManualCommand ? "Manual" : "Playback") : "Command Mode : None !";
    if (!robot)
        texts[5] = "Manual speed : None !";
    else if (MoveMode == ManualCommand)
        texts[5] = "Manual speed : " + std::to_string(KeySpeed) + "steps/sec";
}

void SwitchPanel(Canvas& dc, const InfoRows& rows)
{
    const Rect top = rows.Row(8), bottom = rows.Row(11);
    Draw3DRect(dc, top.left, top.top, top.right, bottom.bottom, Black, White);
    const Pen previous = dc.set_pen(Pen{PenStyle::Solid, 1, Blue});
    const double w = rows.w, dx = rows.dx;
    // Without a robot n is 0, so the column loop, which divides by n, does not run.
    const int n = Robot.Defined ? nMotors : 0;
    dc.set_text_align(HAlign::Center, VAlign::Top);
    for (int c = 0; c < n; ++c) {
        // The left 30 % between the margins is for the labels, the rest is split into n columns.
        // With w 205, dx 10 and n 6, column 0 starts at 0.3 * 195 + 0.7 * 10 = 65.5, drawn at 65,
        // and column 3 at 130.
        const int x = int((0.7 * c / n + 0.3) * (w - dx) + (0.7 - 0.7 * c / n) * dx);
        dc.move_to(x, top.top);
        dc.line_to(x, bottom.bottom);
        // The middle of the column: in the same example column 0 runs from 65.5 to 87.1, which
        // puts its number at 76.
        const int label = int((w - 2 * dx) * 0.7 * (c + 0.5) / n + 0.3 * (w - dx) + 0.7 * dx);
        dc.text_out(label, rows.TextOrigin(8).y, std::to_string(c + 1), &top);
    }
    // Row 11 needs no line below it, as the frame ends there.
    for (int r = 8; r <= 10; ++r) {
        const int y = rows.Row(r).bottom;
        dc.move_to(int(dx) + 1, y);
        dc.line_to(int(w - dx) - 1, y);
    }
    dc.set_pen(previous);
    dc.set_text_align(HAlign::Left, VAlign::Top);
    const char* labels[] = {"Motor", "+100%", "  0", "-100%"};
    for (int r = 8; r <= 11; ++r) {
        const Rect row = rows.Row(r);
        const Point at = rows.TextOrigin(r);
        dc.text_out(at.x, at.y, labels[r - 8], &row);
    }
}

}  // namespace

void PaintNotice(Canvas& dc, const std::string& text)
{
    const int W = dc.width(), H = dc.height();
    dc.set_background(White, true);
    dc.fill_rect(Rect{0, 0, W, H}, Brush{BrushStyle::DiagCross, Blue});
    // Set before the text is measured, because the box takes its size from the text in this font.
    const Font previousFont = dc.set_font(Font{"Arial", int(0.1 * H), int(0.04 * H), 300});
    const TextSize size = dc.text_extent(text);
    // The box is centred on 40 % of the height: with H 300 and a text 30 high it runs from 105 to
    // 135.
    const int top = int(0.4 * H - size.height / 2.0);
    const Brush previousBrush = dc.set_brush(Brush{BrushStyle::Solid, White});
    const Pen previousPen = dc.set_pen(Pen{PenStyle::Solid, 1, Black});
    dc.round_rect(W / 2 - size.width / 2, top, W / 2 + size.width / 2, int(0.4 * H + size.height / 2.0),
                  int(0.06 * W), int(0.06 * H));
    const ColorRef previousColor = dc.set_text_color(Rgb(255, 0, 0));
    dc.set_background(White, false);
    dc.set_text_align(HAlign::Center, VAlign::Top);
    dc.text_out(W / 2, top, text);
    dc.set_text_align(HAlign::Left, VAlign::Top);
    dc.set_text_color(previousColor);
    dc.set_pen(previousPen);
    dc.set_brush(previousBrush);
    dc.set_font(previousFont);
}

void PaintView(Canvas& dc, const VECTOR& from, const VECTOR& at)
{
    const int W = dc.width(), H = dc.height();
    if (Mode == RealRobot && !Robot.PositionVerified) {
        PaintNotice(dc, " Position unknown ");
        return;
    }
    dc.fill_rect(Rect{0, 0, W, H}, Brush{BrushStyle::Solid, White});
    if (!Robot.Defined) return;
    // This changes the one global Robot, so each paint has to set its own view before drawing.
    Robot.SetCamera(from, at);
    Robot.UpdateWinExt(std::int16_t(W), std::int16_t(H));
    Robot.SetEye();
    Robot.Draw(dc, std::int16_t(W), std::int16_t(H), DrawWhole);
    DrawMoveTrace(dc);
}

void PaintMoveWindow(Canvas& dc)
{
    if (Move.Defined) {
        dc.fill_rect(Rect{0, 0, dc.width(), dc.height()}, Brush{BrushStyle::Solid, White});
        DrawMoveChart(dc);
    } else {
        PaintNotice(dc, "! No Move Loaded !");
    }
}

void PaintInformation(Canvas& dc)
{
    const InfoRows rows(dc.width(), dc.height());
    dc.fill_rect(Rect{0, 0, dc.width(), dc.height()}, Brush{BrushStyle::Solid, LightGrey});
    // Rows 9 to 11 get no frame here; the panel's frame goes round them.
    for (int r = 0; r <= 8; ++r) {
        const Rect row = rows.Row(r);
        Draw3DRect(dc, row.left, row.top, row.right, row.bottom, Black, White);
    }
    const Font previousFont = dc.set_font(rows.RowFont());
    const ColorRef previousColor = dc.set_text_color(Black);
    dc.set_background(LightGrey, false);
    dc.set_text_align(HAlign::Left, VAlign::Top);
    SwitchPanel(dc, rows);
    std::string texts[6];
    InformationTexts(texts);
    for (int r = 0; r < 6; ++r) {
        if (texts[r].empty()) continue;
        const Rect row = rows.Row(r);
        const Point at = rows.TextOrigin(r);
        dc.text_out(at.x, at.y, texts[r], &row);
    }
    dc.set_text_color(previousColor);
    dc.set_font(previousFont);
    // Without a robot the position rows show " ? ".
    Robot.PrintPos(dc, dc.width(), dc.height(), Move.FullTime);
    // Display keeps the canvas's address after the return, so it is valid only while the caller's
    // canvas lives; each paint sets it anew before the lamps are drawn.
    Display.info = &dc;
    Display.info_width = dc.width();
    Display.info_height = dc.height();
    if (Robot.Defined) DrawLimitSwitches(1);
}
