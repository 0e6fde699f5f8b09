// "fpl surface": one output over a grid of two inputs, the others fixed, as
// CSV or as the workbench's surface screen draws its map.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "control_surface.h"
#include "project.h"

// What to make, once the names are found.
struct SurfacePlan {
    surface_axes axes;
    float inputs[MAX_INPUTS] = {};
    bool csv = false;
    std::string png;
    int width = 640, height = 480;
};

inline constexpr int SURFACE_STEPS_DEFAULT = 41;
inline constexpr int SURFACE_STEPS_MIN = 2, SURFACE_STEPS_MAX = 1001;
// The picture is drawn on the workbench's screen, so it is at most as large.
inline constexpr int SURFACE_PNG_MIN_W = 200, SURFACE_PNG_MIN_H = 150;
inline constexpr int SURFACE_PNG_MAX_W = 640, SURFACE_PNG_MAX_H = 480;

// The options of "surface FILE OUTPUT XINPUT YINPUT" that need no project:
// --steps, --csv or --png, --size. false with error for a bad command line.
bool surface_options(const cli::CommandLine& line, SurfacePlan& plan, std::string& error);
// The output and the inputs the operands name, matched as the reader matches
// names, and the values of the inputs not on an axis (--at INPUT=VALUE, else
// the middle of the range). false with error for a name that is not there,
// an input named twice or a bad --at.
bool surface_names(const cli::CommandLine& line, const fuzzy_project& p, SurfacePlan& plan, std::string& error);

// The header XINPUT,YINPUT,OUTPUT, then one line x,y,value a grid point, x in
// the outer loop; numbers with 9 significant digits, value empty where no
// rule fires for the output. 0, or 1 when the output could not be written.
int surface_csv(std::FILE* out, const SurfacePlan& plan, const fuzzy_project& p);
// The map of the surface screen at the plan's size into the PNG file; 0, or
// 1 with error. The map is drawn from the global project.
int surface_png(const SurfacePlan& plan, std::string& error);
