// The trend chart of the monitoring screen: one column per sample, with
// its time axis.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "colours.h"
#include "diagram.h"
#include "fill_area.h"
#include "monitoring_parts.h"
#include "raster/bgi.h"
#include "timer_tick.h"

namespace {

// Maps a value to a row of the trend's viewport. An s of 0 puts all values on the row top, which
// is how an empty range is drawn without a division by zero.
struct scale {
    double s = 1, top = 0;  // y = top - v * s
};
// Index 0 is the first input, 1 the second and 2 the output; the PLC's curve shares entry 2. They
// are recomputed only while FlgInit is set.
scale scales[3];
// The column the next sample goes into, counted from the viewport's left edge.
int column = 0;
int previous[3];
bool have_previous = false;
// The PLC's own output: its point in the column before, if it had one.
int plc_previous = 0;
bool have_plc = false;

int left_edge() { return X0 - 7; }
int last_column() { return XLEN + 14; }

// Fits a range to the chart's height. For -10..30 and a height of 109, the zero-line form has
// extent 30 and s = 54.5 / 30, so 30 lands on row 0 and 0 on 54.5. The other form has s = 109 / 40
// = 2.725 and top = 81.75, so 30 lands on row 0 and -10 on row 109.
scale make_scale(double minimum, double maximum)
{
    const double h = trend_height();
    scale r;
    if (NullFlg) {
        const double extent = std::max(std::max(maximum, 0.0), std::max(-minimum, 0.0));
        r.s = extent > 0 ? (h / 2) / extent : 0;
        r.top = h / 2;
    } else {
        r.s = maximum > minimum ? h / (maximum - minimum) : 0;
        r.top = maximum * r.s;
    }
    return r;
}

// An output is drawn in its lighter colour while no rule for it fires.
bool output_fires(int output)
{
    for (int r = 0; r < prj.userule; ++r)
        if (prj.usebase[r][MAX_INPUTS + output] >= 0 && prj.regelakt[r] > 0) return true;
    return false;
}

void trend_viewport()
{
    // Drawing after this counts from the trend's corner, so row trend_height() and column
    // last_column() are the last ones inside.
    bgi::setviewport(left_edge(), trend_top(), X0 + XLEN + 7, dg.y2 - 11, true);
}

// In the trend's viewport.
void erase_column(int x)
{
    using namespace bgi;
    setlinestyle(SOLID_LINE, 0, 1);
    setcolor(LightGray);
    line(x, 0, x, trend_height());
}

}  // namespace

int trend_height() { return (dg.y2 - dg.y1) - 22; }
int trend_top() { return dg.y1 + 11; }

// Blanks the chart but keeps the column and the previous points; only FlgReset starts the curves
// again at the left.
void restore_time()
{
    clear_ber(left_edge(), trend_top(), X0 + XLEN + 7, dg.y2 - 11, LightGray);
}

void verlauf_anzeige(const float* record, const float* outputs, int first, int second, int output)
{
    using namespace bgi;
    const int h = trend_height();
    const gfx::SavedDrawing keep;
    trend_viewport();
    if (FlgInit) {
        if (first < prj.useinp) scales[0] = make_scale(prj.gri[first][0], prj.gri[first][1]);
        if (second < prj.useinp) scales[1] = make_scale(prj.gri[second][0], prj.gri[second][1]);
        if (output < prj.useout) scales[2] = make_scale(prj.gro[output][0], prj.gro[output][1]);
    }
    if (FlgReset) {
        column = 0;
        have_previous = false;
        have_plc = false;
    }
    // One sample per call: its column is wiped, which also removes the dotted cursor the call
    // before put there, and the cursor moves one column on. Older curves to the right stay until
    // the sweep reaches them.
    const int x = column;
    erase_column(x);
    if (x < last_column()) {
        setlinestyle(DOTTED_LINE, 0, 1);
        setcolor(4);
        line(x + 1, 0, x + 1, h);
        setlinestyle(SOLID_LINE, 0, 1);
    }
    const struct {
        bool used;
        float value;
        int colour;
    } shown[3] = {
        {first < prj.useinp, first < prj.useinp ? record[first] : 0.f, 15},
        {second < prj.useinp, second < prj.useinp ? record[second] : 0.f, 5},
        {output < prj.useout, output < prj.useout ? outputs[output] : 0.f, output < prj.useout && output_fires(output) ? 4 : 12},
    };
    // Values outside the range run along the edge of the chart instead of leaving it.
    auto point = [&](int i, float v) {
        const double y = scales[i].top - v * scales[i].s;
        return static_cast<int>(std::clamp(y, 0.0, static_cast<double>(h)));
    };
    // The PLC's output under the workbench's: it shows only where they part,
    // and a tick at the top marks a sample whose values differ.
    const bool plc = FlgPlcOut && output < prj.useout && !std::isnan(record[PLC_VALUES + output]);
    if (plc) {
        const int py = point(2, record[PLC_VALUES + output]);
        if (have_plc && x > 0) {
            setcolor(Yellow);
            line(x - 1, plc_previous, x, py);
        }
        plc_previous = py;
        if (plc_differs(record, outputs, output)) {
            setcolor(4);
            line(x, 0, x, 4);
        }
    }
    // A sample without a PLC value breaks that curve: the next value only sets a starting point
    // and draws no line.
    have_plc = plc;
    for (int i = 0; i < 3; ++i) {
        if (!shown[i].used) continue;
        const int py = point(i, shown[i].value);
        if (have_previous && x > 0) {
            setcolor(shown[i].colour);
            line(x - 1, previous[i], x, py);
        }
        previous[i] = py;
    }
    // Row h / 2 matches where the scale puts 0: with h = 109 both 54 and the truncated 54.5 give
    // row 54.
    if (NullFlg && x % 2 == 0) putpixel(x, h / 2, 8);
    have_previous = true;
    // After the last column the sweep restarts at the left, with nothing to join to.
    column = x >= last_column() ? 0 : x + 1;
    if (column == 0) have_previous = have_plc = false;
}

void running_cursor_erase()
{
    // It stands in the column after the last one drawn; none after the last column.
    if (column == 0) return;
    const gfx::SavedDrawing keep;
    trend_viewport();
    erase_column(column);
}

void zeit_raster()
{
    using namespace bgi;
    const long period = ANZ_TICKS + 1L;
    const long span = 21 * period;
    static const long steps[] = {1, 2, 5, 10, 20, 30, 60, 120, 300, 600, 1200, 1800,
                                 3600, 7200, 18000, 36000, 72000, 108000};
    // Takes the smallest step that covers the span in at most 12 intervals. With ANZ_TICKS 17 the
    // period is 18 and the span 378 s; 12 * 30 = 360 is too short, so the step is 60 and the
    // labels run from 0 to 6 min.
    long step = steps[std::size(steps) - 1];
    for (long s : steps)
        if (12 * s >= span) {
            step = s;
            break;
        }
    const long unit = step < 60 ? 1 : step < 3600 ? 60 : 3600;
    const char* name = unit == 1 ? "S" : unit == 60 ? "min" : "h";
    clear_ber(X0 - 9, dg.y2 - 9, X0 + XLEN + 9, dg.y2 - 2, LightGray);
    settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    setusercharsize(1, 1, 6, 7);
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    setcolor(5);
    char text[32];
    std::snprintf(text, sizeof text, "[%s]", name);
    outtextxy(X0 + XLEN + 12, dg.y2 - 10, text);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setlinestyle(SOLID_LINE, 0, 1);
    for (long t = 0; t <= span; t += step) {
        // Counts 18 ticks to the second and one column to each period: at period 18, 60 s lie 60
        // columns from the left edge.
        const int x = static_cast<int>(18 * t / period) + X0 - 7;
        line(x, dg.y2 - 9, x, dg.y2 - 4);
        std::snprintf(text, sizeof text, "%ld", t / unit);
        outtextxy(x + 3, dg.y2 - 10, text);
    }
}
