// What the child windows paint, on any canvas of their client size.
#pragma once

#include "canvas.h"
#include "vector.h"

#include <string>

// A blue cross hatch over the whole canvas with text in red inside a white
// rounded box, a little above the middle.
void PaintNotice(Canvas& dc, const std::string& text);
// " Position unknown " while the real robot's position is unknown, else the
// robot from the view's camera, and the loaded move's path when traced.
void PaintView(Canvas& dc, const VECTOR& from, const VECTOR& at);
// The move chart, or "! No Move Loaded !".
void PaintMoveWindow(Canvas& dc);
// The information window's rows, texts and switch panel with its lamps.
void PaintInformation(Canvas& dc);
