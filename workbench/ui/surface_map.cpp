#include "surface_map.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "buttons.h"
#include "colours.h"
#include "control_surface.h"
#include "diagram.h"
#include "monitoring_parts.h"
#include "project.h"
#include "raster/bgi.h"

const int band_farbe[KARTE_BANDS] = {5, 1, 9, 3, 2, 14, 12, 4};

namespace {

// Margins of the map inside its panel: the y axis's labels on the left, the
// names above, the x axis's labels and name below, the legend on the right.
constexpr int rand_links = 52, rand_oben = 24, rand_rechts = 80, rand_unten = 36;
// The legend's bar: its offset right of the map and its width.
constexpr int legende_abstand = 12, legende_breite = 14;
// Axes, ticks, labels and names.
constexpr int achsen_farbe = 5;
// The hatch where no rule fires: dark lines on the panel's grey.
constexpr int schraffur_farbe = 8;

// The ordered dither of the monochrome bands: band b lights 2b + 1 of 16
// pixels, so every band is a distinct density and none is a line pattern.
constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// More ticks than this means the step was lost to rounding.
constexpr int max_ticks = 2000;

// Band units within which a value counts as on a limit.
constexpr double band_toleranz = 1e-4;

// Monochrome ink: the index that stays white.
constexpr int mono_ink = 15;

// The patterns start at the corner of what they fill (dx, dy from it), so
// the map looks the same wherever it stands.
int band_pixel(int dx, int dy, int band)
{
    if (GrMonoChrom)
        return bayer[dy & 3][dx & 3] < 2 * band + 1 ? mono_ink : 0;
    return band_farbe[band];
}

int schraffur_pixel(int dx, int dy)
{
    const bool line = ((dx + dy) & 3) == 0;
    if (GrMonoChrom)
        return line ? mono_ink : 0;
    return line ? schraffur_farbe : LightGray;
}

int kontur_farbe()
{
    return GrMonoChrom ? mono_ink : 15;
}

void small_text(int h, int v)
{
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
    bgi::settextjustify(h, v);
}

// The y axis upwards along the map's left edge, with the ticks and label
// format that the diagram module gives a horizontal axis of the same length.
void y_achse(const graph_rect& map, double lo, double hi)
{
    using namespace bgi;
    const int16_t saved_len = XLEN;
    XLEN = static_cast<int16_t>(map.y2 - map.y1);
    double first = lo;
    char format[8];
    const double step = diagr_scale(&first, hi, format);
    XLEN = saved_len;
    const double scale = (map.y2 - map.y1) / (hi - lo);
    small_text(RIGHT_TEXT, CENTER_TEXT);
    double t = first;
    for (int i = 0; i < max_ticks; ++i, t += step) {
        const double offset = scale * 1.001 * (t - lo);
        if (!std::isfinite(offset) || offset > map.y2 - map.y1 + 5) break;
        const int py = map.y2 - static_cast<int>(offset);
        char label[64];
        std::snprintf(label, sizeof label, format, std::fabs(t) < step / 10 ? 0.0 : t);
        line(map.x1 - 5, py, map.x1 - 1, py);
        outtextxy(map.x1 - 7, py, label);
    }
}

void x_achse(const graph_rect& map, double lo, double hi)
{
    X0 = map.x1;
    XLEN = static_cast<int16_t>(map.x2 - map.x1);
    Y0 = static_cast<int16_t>(map.y2 + 1);
    diagr_achsen(lo, hi);
}

void legende(const graph_rect& map, int output)
{
    using namespace bgi;
    const int x1 = map.x2 + legende_abstand, x2 = x1 + legende_breite;
    const int height = map.y2 - map.y1 + 1;
    auto band_top = [&](int b) { return map.y2 + 1 - height * b / KARTE_BANDS; };
    for (int b = 0; b < KARTE_BANDS; ++b)
        for (int y = band_top(b + 1); y < band_top(b); ++y)
            for (int x = x1; x <= x2; ++x) putpixel(x, y, band_pixel(x - x1, y - map.y1, b));
    const float lo = prj.gro[output][0], hi = prj.gro[output][1];
    char format[10];
    zahlen_scale(lo, hi, format);
    setcolor(achsen_farbe);
    rectangle(x1 - 1, map.y1 - 1, x2 + 1, map.y2 + 1);
    small_text(LEFT_TEXT, CENTER_TEXT);
    // Labels closer than a text line leave every other one out.
    const int every = height / KARTE_BANDS < textheight("0") + 2 ? 2 : 1;
    for (int k = 0; k <= KARTE_BANDS; ++k) {
        const int y = k == 0 ? map.y2 : band_top(k);
        line(x2 + 1, y, x2 + 3, y);
        if (k % every) continue;
        char label[64];
        std::snprintf(label, sizeof label, format, static_cast<double>(band_grenze(lo, hi, k)));
        outtextxy(x2 + 5, y, label);
    }
    // A sample of the hatch, below the bar.
    const int y1 = map.y2 + 17, y2 = y1 + 10;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) putpixel(x, y, schraffur_pixel(x - x1, y - y1));
    rectangle(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
    outtextxy(x2 + 5, (y1 + y2) / 2, "no rule");
    small_text(LEFT_TEXT, BOTTOM_TEXT);
    outtextxy(x1 - 1, map.y1 - 6, prj.ausg_name[output]);
}

}  // namespace

int karte_band(float value, float lo, float hi)
{
    if (std::isnan(value)) return -1;
    if (!(hi > lo)) return 0;
    double part = (static_cast<double>(value) - lo) / (static_cast<double>(hi) - lo) * KARTE_BANDS;
    // A plateau on a limit lies in one band, whatever the rounding of the
    // weighted mean made of it.
    const double limit = std::round(part);
    if (std::fabs(part - limit) < band_toleranz) part = limit;
    if (!(part >= 0)) return 0;
    if (part >= KARTE_BANDS - 1) return KARTE_BANDS - 1;
    return static_cast<int>(part);
}

float band_grenze(float lo, float hi, int k)
{
    return surface_coord(lo, hi, k, KARTE_BANDS + 1);
}

graph_rect karte_rect(const graph_rect& panel)
{
    graph_rect map{static_cast<int16_t>(panel.x1 + rand_links), static_cast<int16_t>(panel.y1 + rand_oben),
                   static_cast<int16_t>(panel.x2 - rand_rechts), static_cast<int16_t>(panel.y2 - rand_unten)};
    // An odd number of points puts the middle of each range on a pixel.
    if ((map.x2 - map.x1) % 2) --map.x2;
    if ((map.y2 - map.y1) % 2) --map.y1;
    return map;
}

void karte_flaeche(const graph_rect& map, int output, int xin, int yin, const float* inputs)
{
    surface_axes axes;
    axes.output = output;
    axes.xin = xin;
    axes.yin = yin;
    axes.nx = map.x2 - map.x1 + 1;
    axes.ny = map.y2 - map.y1 + 1;
    std::vector<float> values(static_cast<size_t>(axes.nx) * axes.ny);
    surface_eval(axes, inputs, values.data());
    // Bands row by row from the top of the screen, which is the y maximum.
    const float lo = prj.gro[output][0], hi = prj.gro[output][1];
    std::vector<signed char> bands(values.size());
    for (int r = 0; r < axes.ny; ++r)
        for (int c = 0; c < axes.nx; ++c)
            bands[r * axes.nx + c] =
                static_cast<signed char>(karte_band(values[(axes.ny - 1 - r) * axes.nx + c], lo, hi));
    const int contour = kontur_farbe();
    for (int r = 0; r < axes.ny; ++r) {
        const signed char* row = &bands[r * axes.nx];
        const signed char* below = r + 1 < axes.ny ? row + axes.nx : row;
        for (int c = 0; c < axes.nx; ++c) {
            const int b = row[c];
            int colour;
            if ((c + 1 < axes.nx && row[c + 1] != b) || below[c] != b)
                colour = contour;
            else
                colour = b < 0 ? schraffur_pixel(c, r) : band_pixel(c, r, b);
            bgi::putpixel(map.x1 + c, map.y1 + r, colour);
        }
    }
}

void karte_zeichnen(const graph_rect& panel, int output, int xin, int yin, const float* inputs)
{
    using namespace bgi;
    click_knopf(panel, false, false, "");
    const graph_rect map = karte_rect(panel);
    setcolor(achsen_farbe);
    setlinestyle(SOLID_LINE, 0, 1);
    rectangle(map.x1 - 1, map.y1 - 1, map.x2 + 1, map.y2 + 1);
    x_achse(map, prj.gri[xin][0], prj.gri[xin][1]);
    y_achse(map, prj.gri[yin][0], prj.gri[yin][1]);
    small_text(CENTER_TEXT, TOP_TEXT);
    outtextxy((map.x1 + map.x2) / 2, map.y2 + 20, prj.eing_name[xin]);
    small_text(LEFT_TEXT, BOTTOM_TEXT);
    outtextxy(panel.x1 + 8, map.y1 - 6, prj.eing_name[yin]);
    legende(map, output);
    karte_flaeche(map, output, xin, yin, inputs);
    settextjustify(LEFT_TEXT, TOP_TEXT);
}
