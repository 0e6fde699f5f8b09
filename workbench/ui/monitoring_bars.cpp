// The output diagram of the monitoring screen: how much every rule adds to
// each membership function of the shown output, and the output marker.
#include <algorithm>
#include <cstdint>
#include <string>

#include "colours.h"
#include "diagram.h"
#include "fill_area.h"
#include "monitoring.h"
#include "monitoring_parts.h"
#include "raster/bgi.h"

namespace {

// Draws the output diagram: one stack of bars per membership function of an output, and below them
// a marker at the output's value. restore_balken has to run first, since it draws the frame and
// fills xk with the bar positions that the other routines take. For each sample bars_show then
// stacks the rules' shares from prj.regelakt and moves the marker, so the inference for that
// sample must come before it. old_top and last_marker remember what was drawn last, which tells
// the next call what to erase or skip.
constexpr uint8_t muster[4][8] = {
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},
};
constexpr int bar_width = 14;

int16_t old_top[MAX_MBF];
float last_marker = 0;

// The origin lies half a bar left of X0, so a bar drawn at xk has its centre at X0 + xk on the
// screen. Clipping cuts off a stack that grows beyond YLEN.
void bar_viewport() { bgi::setviewport(X0 - 7, Y0 - YLEN, X0 + XLEN + 9, Y0 + 34, true); }

void segment(int rule, bool selected, int x, int top, int bottom, int pattern)
{
    using namespace bgi;
    if (selected)
        setfillstyle(INTERLEAVE_FILL, 14);
    else
        setfillpattern(muster[pattern], 15);
    bar(x, top, x + bar_width, bottom);
    setcolor(15);
    setlinestyle(SOLID_LINE, 0, 1);
    rectangle(x, top, x + bar_width, bottom);
    const int height = bottom - top;
    const int middle = bottom - height / 2;
    // The number's background takes 15 rows, so a segment of 20 pixels or less stays unlabelled,
    // as does one whose middle is near or above the clipped top.
    if (height > 20 && middle > 5) {
        setfillstyle(SOLID_FILL, LightGray);
        bar(x + 1, middle - 7, x + 13, middle + 7);
        // The small font keeps two digits inside the bar.
        settextstyle(SMALL_FONT, HORIZ_DIR, 4);
        settextjustify(CENTER_TEXT, TOP_TEXT);
        setcolor(15);
        outtextxy(x + 7, middle - 5, std::to_string(rule + 1));
    }
}

// The firing rules' segments, stacked on their terms in the bars' viewport;
// top[k] is left at the top of term k's stack.
void stack_segments(int output, int rule, const int16_t* xk, int* top)
{
    const gfx::SavedDrawing keep;
    bar_viewport();
    const int n = prj.usembo[output];
    int pattern[MAX_MBF] = {};
    for (int r = 0; r < prj.userule; ++r) {
        const int e = prj.usebase[r][MAX_INPUTS + output];
        // Skips rules that conclude nothing valid for this output, which also keeps e a legal
        // index into top and pattern.
        if (e < 0 || e >= n) continue;
        const int bottom = top[e];
        // With YLEN 200, two rules at 0.5 and 0.25 on one term move its top from 199 to 99 and
        // then to 49.
        top[e] = bottom - static_cast<int>(YLEN * prj.regelakt[r]);
        if (bottom - top[e] > 2)
            segment(r, r == rule, xk[e], top[e], bottom, pattern[e]);
        else if (bottom > top[e])
            // Too thin to draw, but what an earlier sample drew there must go.
            clear_ber(xk[e], top[e], xk[e] + bar_width, bottom - 1, LightGray);
        // Advances for rules that do not fire as well, so a rule keeps its pattern while others
        // start or stop firing.
        pattern[e] = (pattern[e] + 1) % 4;
    }
}

}  // namespace

void xcoor_calc(int output, int16_t* xk)
{
    const int n = prj.usembo[output];
    int order[MAX_MBF];
    for (int k = 0; k < n; ++k) {
        order[k] = k;
        xk[k] = static_cast<int16_t>(std::clamp((prj.ausg_memb[output][k] - diagr_xmin) * diagr_xscale, -20000.f, 20000.f));
    }
    for (int i = 0; i < n - 1; ++i)
        for (int j = 0; j < n - 1 - i; ++j)
            if (xk[order[j]] > xk[order[j + 1]]) std::swap(order[j], order[j + 1]);
    int previous = -16;
    for (int rank = 0; rank < n; ++rank) {
        int x = std::max<int>(xk[order[rank]], previous + 16);
        // Leaves 16 pixels for each bar still to come. With XLEN 200, wanted positions 190, 195
        // and 198 become 168, 184 and 200.
        x = std::min(x, XLEN - 16 * (n - 1 - rank));
        xk[order[rank]] = static_cast<int16_t>(x);
        previous = x;
    }
}

void balken_anzeige(int output, int rule, const int16_t* xk)
{
    const int n = prj.usembo[output];
    if (FlgInit)
        for (auto& t : old_top) t = 0;
    int top[MAX_MBF];
    for (int k = 0; k < n; ++k) top[k] = YLEN - 1;
    stack_segments(output, rule, xk, top);
    for (int k = 0; k < n; ++k) {
        const int x = X0 - 7 + xk[k], y = Y0 - YLEN;
        // A stack higher than the diagram is cut at its top.
        const int now = std::max(top[k], 0), before = std::max<int>(old_top[k], 0);
        // Only a stack that shrank leaves old rows behind: with before 50 and now 120, rows 50 to
        // 119 are erased.
        if (before < now) clear_ber(x, y + before, x + bar_width, y + now - 1, LightGray);
        old_top[k] = static_cast<int16_t>(now);
    }
}

void centr_anzeige(float value)
{
    using namespace bgi;
    if (value == last_marker && !FlgInit) return;
    const int p = static_cast<int>(std::clamp((value - diagr_xmin) * diagr_xscale, -1000.f, 2000.f));
    const gfx::SavedDrawing keep;
    bar_viewport();
    setfillstyle(SOLID_FILL, LightGray);
    setcolor(LightGray);
    // The two polygons erase the strip on both sides of the marker and spare the triangle itself,
    // whose tip is at p + 7, the screen column X0 + p.
    const Point left[4] = {{0, YLEN + 18}, {0, YLEN + 34}, {p, YLEN + 34}, {p + 7, YLEN + 18}};
    const Point right[4] = {{p + 7, YLEN + 18}, {p + 14, YLEN + 34}, {XLEN + 14, YLEN + 34}, {XLEN + 14, YLEN + 18}};
    fillpoly(4, left);
    fillpoly(4, right);
    const Point marker[3] = {{p, YLEN + 33}, {p + 7, YLEN + 18}, {p + 14, YLEN + 33}};
    setfillstyle(SOLID_FILL, 4);
    setcolor(15);
    fillpoly(3, marker);
    last_marker = value;
}

void restore_balken(int output, int16_t* xk)
{
    using namespace bgi;
    clear_ber(fb.x1 + 3, fb.y1 + 3, fb.x2 - 3, fb.y2 - 3, LightGray);
    setcolor(5);
    setlinestyle(SOLID_LINE, 0, 1);
    rectangle(X0 - 9, Y0 - YLEN - 1, X0 + XLEN + 9, Y0);
    if (output >= prj.useout) return;
    diagr_achsen(prj.gro[output][0], prj.gro[output][1]);
    xcoor_calc(output, xk);
    settextstyle(SMALL_FONT, VERT_DIR, 4);
    settextjustify(CENTER_TEXT, BOTTOM_TEXT);
    setcolor(15);
    for (int k = 0; k < prj.usembo[output]; ++k) outtextxy(X0 + xk[k] - 4, fb.y1 + 47, prj.ausg_mbf[output][k]);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}

void bars_show(const float* outputs, const int16_t* xk)
{
    if (odx1 >= prj.useout) return;
    balken_anzeige(odx1, rgx, xk);
    centr_anzeige(outputs[odx1]);
}
