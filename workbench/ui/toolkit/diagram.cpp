#include "diagram.h"

#include <cmath>
#include <cstdio>

#include "raster/bgi.h"

int16_t X0, Y0, XLEN, YLEN;
float diagr_xmin, diagr_xscale;
char XFORM[20];
double MIN, MAX;
int16_t diagr_count;
int16_t XM, YM;

namespace {

// The 1.001 lets a value at the axis maximum land on the last pixel.
constexpr double last_pixel_factor = 1.001;
constexpr double pixel_limit = 20000.0;

int clamped_pixels(double product)
{
    if (std::isnan(product)) return 0;
    if (product > pixel_limit) product = pixel_limit;
    if (product < -pixel_limit) product = -pixel_limit;
    return static_cast<int>(product);
}

// Tick steps of the first tried decade; each further pass multiplies by 10.
constexpr double step_table[4] = {5e-6, 1e-5, 2e-5, 2.5e-5};
// Beyond this the span is not a number a person could read off an axis.
constexpr int max_decades = 40;

}  // namespace

int diagr_offset(double value)
{
    return clamped_pixels(diagr_xscale * last_pixel_factor * (value - diagr_xmin));
}

double diagr_scale(double* minimum, double maximum, char* format)
{
    const double target = (maximum - *minimum) * 50.0 / XLEN;
    // The labels' decimals, held in tenths (0.6 is six) so that they print
    // as a "%0.Nf" format; one fewer for every decade the step grows.
    int tenths = 6;
    double m = 1.0;
    double step = 0.0;
    int found = -1;
    for (int pass = 0; found < 0; ++pass) {
        for (int i = 0; i < 4; ++i) {
            double s = step_table[i] * m;
            // A step equal to the target up to rounding is the one meant.
            if (s >= target * (1.0 - 1e-9) || pass == max_decades) {
                step = s;
                found = i;
                break;
            }
        }
        m *= 10.0;
        tenths -= 1;
    }
    if (found == 0 || found == 3 || tenths <= 3) tenths += 1;
    if (tenths < 0) tenths = 0;
    std::snprintf(format, 8, "%%%0.1ff", tenths / 10.0);
    std::snprintf(XFORM, sizeof XFORM, "%%%0.1ff", (tenths >= 5 ? 4 : tenths) / 10.0);

    if (!std::isfinite(*minimum / step)) return step;
    double t = std::trunc(*minimum / step - 2.0) * step;
    // Two or three steps reach the minimum; the cap only guards lost precision.
    for (int i = 0; i < 8 && *minimum - step * 0.01 > t; ++i) t += step;
    *minimum = t;
    return step;
}

namespace {

// Previous point of the polyline.
int last_x, last_y;

void dotted()
{
    bgi::setlinestyle(bgi::DOTTED_LINE, 0, gfx::screen().line_thickness());
}

void solid()
{
    bgi::setlinestyle(bgi::SOLID_LINE, 0, gfx::screen().line_thickness());
}

// More ticks than this means the step was lost to rounding.
constexpr int max_ticks = 2000;

}  // namespace

void diagr_reset()
{
    diagr_count = 0;
}

void diagr_achsen(double minimum, double maximum)
{
    using namespace bgi;
    diagr_reset();
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    line(X0, Y0, X0 + XLEN, Y0);
    double first = minimum;
    char format[8];
    const double step = diagr_scale(&first, maximum, format);
    diagr_xscale = static_cast<float>(XLEN / (maximum - minimum));
    diagr_xmin = static_cast<float>(minimum);
    double t = first;
    for (int i = 0; i < max_ticks; ++i, t += step) {
        const int px = clamped_pixels(diagr_xscale * last_pixel_factor * (t - minimum));
        if (px > XLEN + 5) break;
        char label[64];
        std::snprintf(label, sizeof label, format, std::fabs(t) < step / 10 ? 0.0 : t);
        line(X0 + px, Y0 + 4, X0 + px, Y0);
        outtextxy(X0 + px, Y0 + 5, label);
    }
}

void diagr_werte_plus(double value, double degree)
{
    const int x = diagr_offset(value) + 1;
    const int y = clamped_pixels(YLEN * (1.0 - degree));
    if (diagr_count > 0) bgi::line(last_x, last_y, x, y);
    last_x = x;
    last_y = y;
    if (diagr_count < INT16_MAX) ++diagr_count;
}

void diagr_vertical(double value)
{
    const int px = X0 + diagr_offset(value);
    if (px < X0 - 3 || px > X0 + XLEN + 3) return;
    dotted();
    bgi::line(px, Y0, px, Y0 - YLEN);
    solid();
}

void diagr_border()
{
    dotted();
    bgi::line(X0, Y0, X0, Y0 - YLEN);
    bgi::line(X0 + XLEN, Y0, X0 + XLEN, Y0 - YLEN);
    bgi::line(X0, Y0 - YLEN, X0 + XLEN, Y0 - YLEN);
    solid();
}

void diagr_mark(int kind, double value, double degree)
{
    XM = static_cast<int16_t>(X0 + diagr_offset(value));
    YM = static_cast<int16_t>(clamped_pixels(Y0 - YLEN * degree));
    switch (kind) {
    case 1:
        bgi::line(XM - 3, YM, XM + 3, YM);
        bgi::line(XM, YM - 3, XM, YM + 3);
        break;
    case 2:
        bgi::line(XM - 3, YM - 3, XM + 3, YM + 3);
        bgi::line(XM - 3, YM + 3, XM + 3, YM - 3);
        break;
    case 3: break;
    default: bgi::circle(XM, YM, 4); break;
    }
}
