// Moving a view's eye point around, towards or away from the point it looks at.
#pragma once

#include "vector.h"

// Rotates the eye about the vertical through at by -step.
void RotateEye(VECTOR& from, const VECTOR& at, double step);
// Raises the eye by step (radians), stopping just short of straight above or below.
void RaiseEye(VECTOR& from, const VECTOR& at, double step);
// Brings the eye 1.1 times closer, or takes it 1.1 times away, along its direction from at.
void ChangeEyeDistance(VECTOR& from, const VECTOR& at, bool closer);
