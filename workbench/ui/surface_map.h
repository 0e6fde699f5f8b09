// The map of a control surface: one output over two inputs in a panel, the
// value in ordered bands of colour (dot patterns in monochrome) with contour
// lines between the bands, a hatch where no rule concluding the output fires,
// the two axes with the diagram module's ticks, and a legend with the band
// limits. The surface screen and the command line draw it alike.
#pragma once

#include "graph_rect.h"

// Bands the output's range is cut into, lowest first.
inline constexpr int KARTE_BANDS = 8;
// Palette indexes of the bands in colour: dark blue, blue, light blue, cyan,
// green, yellow, light red, dark red.
extern const int band_farbe[KARTE_BANDS];

// Band of a value on lo..hi: the range cut into equal parts, a value on a
// limit in the upper part, values beyond the range in the outer bands; -1 for
// NaN (no rule fired).
int karte_band(float value, float lo, float hi);
// Band limit k (0..KARTE_BANDS) of lo..hi.
float band_grenze(float lo, float hi, int k);

// Where the map itself stands in a panel: one pixel per grid point, an odd
// number of them each way.
graph_rect karte_rect(const graph_rect& panel);

// Draws the whole panel: frame, axes with the input names, legend with the
// output's name, and the map of the output over inputs xin and yin, the
// other inputs standing at inputs (one value per input of the project).
void karte_zeichnen(const graph_rect& panel, int output, int xin, int yin, const float* inputs);
// Evaluates and paints the map alone into map, one grid point a pixel.
void karte_flaeche(const graph_rect& map, int output, int xin, int yin, const float* inputs);
