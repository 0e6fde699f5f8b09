// Value diagrams: one variable on a horizontal axis of XLEN pixels, degrees
// 0..1 upwards over YLEN pixels. The screens set the frame, draw the axis
// with diagr_achsen and then draw in value coordinates.
#pragma once

#include <cstdint>

// Frame, set by the screen that draws the diagram.
extern int16_t X0, Y0, XLEN, YLEN;
// Axis state, set by diagr_achsen.
extern float diagr_xmin, diagr_xscale;
// Label format of the axis, at most 4 decimals (the editors' limit buttons use it).
extern char XFORM[20];
// The value window the editors pass in.
extern double MIN, MAX;
// Points drawn since the polyline was restarted.
extern int16_t diagr_count;
// Pixel position computed by the last diagr_mark.
extern int16_t XM, YM;

// Chooses the tick step for minimum..maximum on XLEN pixels, writes the label
// format (printf style, at least 8 characters) and XFORM, and moves the
// minimum down to the first tick. Returns the step.
double diagr_scale(double* minimum, double maximum, char* format);
// Draws the value axis with ticks and labels and sets the axis state.
void diagr_achsen(double minimum, double maximum);
void diagr_reset();
// Adds a point to the polyline, relative to a viewport whose corner is at
// (X0 - 1, Y0 - YLEN), and joins it to the previous one.
void diagr_werte_plus(double value, double degree);
void diagr_vertical(double value);
void diagr_border();
// Kind 0 circle, 1 '+', 2 'x', 3 only computes XM, YM.
void diagr_mark(int kind, double value, double degree);

// Pixel offset of a value from X0, clamped to +-20000.
int diagr_offset(double value);
