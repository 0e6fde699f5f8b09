// The history of the stopped monitoring screen: the ring redrawn as a trend
// and a cursor that shows any recorded sample in every display.
#include <algorithm>

#include "diagram.h"
#include "monitoring.h"
#include "monitoring_parts.h"
#include "mouse.h"
#include "raster/bgi.h"
#include "screen/screen.h"

namespace {

// Redraws the stopped trend from the ring and moves a cursor over it, running the inference again
// for the sample it stands on. history_init must come first: it returns the oldest record and the
// column after the last one, from which the other routines turn columns into records. The cursor
// line is drawn in XOR mode, so drawing it again at the same column removes it.
void cursor_line(int x)
{
    using namespace bgi;
    setwritemode(XOR_PUT);
    setlinestyle(DOTTED_LINE, 0, 1);
    setcolor(3);
    line(x, trend_top(), x, trend_top() + trend_height());
    setlinestyle(SOLID_LINE, 0, 1);
    setwritemode(COPY_PUT);
}

}  // namespace

void history_init(int* start, int* end_column)
{
    restore_time();
    int count;
    if (FlgKompl) {
        *start = bzeiger;
        // A full ring is read from the record written next, which is the oldest one.
        count = RING_SIZE;
        *end_column = X0 + 412;
    } else {
        *start = 0;
        count = bzeiger;
        *end_column = X0 + bzeiger - 7;
    }
    FlgReset = FlgInit = 1;
    for (int i = 0; i < count; ++i) {
        const int rec = (*start + i) % RING_SIZE;
        record_infer(rec);
        verlauf_anzeige(ring[rec], out, idx1, idx2, odx1);
        FlgReset = FlgInit = 0;
    }
    running_cursor_erase();  // the history has its own cursor
}

void history_draw(int start, int x, int old_x, const int16_t* xk)
{
    // With start 100 and x at X0 + 400 the sum is 507, which wraps to record 88.
    const int rec = ((start + x - X0 + 7) % RING_SIZE + RING_SIZE) % RING_SIZE;
    record_infer(rec);
    zahlen_anz(ring[rec], out);
    if (old_x >= 0) cursor_line(old_x);
    cursor_line(x);
    bars_show(out, xk);
}

void history_show(int start, int end_column, int* x, int y, const int16_t* xk)
{
    int px = *x, py = y;
    // The maximum keeps the clamp's bounds in order.
    const int left = X0 - 7, right = std::max(left, end_column - 1);
    while (mpos(&px, &py) & 1) {
        const int nx = std::clamp(px, left, right);
        if (px != nx || py != y) mput(nx, y);
        if (nx != *x) {
            history_draw(start, nx, *x, xk);
            *x = nx;
        }
        screen::wait_input(event_wait_ms);
    }
}
