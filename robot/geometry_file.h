// Pieces of the robot and scenery file layouts shared by their readers.
#pragma once

#include "common.h"
#include "robot.h"

#include <initializer_list>

// "label : integer" and "label : real" on the current line.
bool ReadLabelledInteger(std::FILE* file, long& value);
bool ReadLabelledReal(std::FILE* file, float& value);

// A surface line: vertices s1 s2 ... sn followed by a negative colour code.
struct SurfaceLine {
    int n = 0;
    long v[MaxSurfaceVertices] = {};
    long code = 0;
};

// False when the line ends before its colour code or lists more than
// MaxSurfaceVertices vertices.
bool ReadSurface(std::FILE* file, SurfaceLine& surface);

// Appends entries to obj's connection list; false, with the list unchanged,
// when they would not fit.
bool AppendGroup(TThreeD& obj, std::initializer_list<int> entries);

// True when obj holds a group of three whose first two entries are a and b in
// either order.
bool HasEdge(const TThreeD& obj, int a, int b);
