// The sampling step of the monitoring screen: read, infer, archive, show,
// and slow the period down when the steps cannot keep up with it.
#include <cmath>
#include <cstdio>

#include "clock/clock.h"
#include "diagram.h"
#include "inference.h"
#include "input_source.h"
#include "message_boxes.h"
#include "monitoring.h"
#include "monitoring_parts.h"
#include "plc_transfer.h"
#include "timer_tick.h"

namespace {

int64_t window_start = 0;

// At the end of a window of 20 steps: more than 4 late ones make the period
// the mean step time.
void lateness_check()
{
    if (loop == 1) window_start = clk::ticks();
    if (loop == 21) {
        const double t = static_cast<double>(clk::ticks() - window_start) / clk::kTicksPerSecond;
        if (ovcnt > 4) {
            ANZ_TICKS = static_cast<int16_t>(t * 50 / 55);
            char text[120];
            std::snprintf(text, sizeof text,
                          "Sampling time of data in the monitoring\nmode is too small!\nNew sampling time: %d ms",
                          (ANZ_TICKS + 1) * 55);
            graph_delay(200, 150, text, 2000);
            zeit_raster();
        }
        ovcnt = 0;
        loop = 0;
    }
    ++loop;
}

// The PLC's own outputs beside the inputs it read, once its block has
// shown that it computes them; none otherwise.
void plc_outputs(float* record, bool from_plc)
{
    if (from_plc && PlcOutFlg) FlgPlcOut = 1;
    for (int o = 0; o < MAX_OUTPUTS; ++o)
        record[PLC_VALUES + o] = from_plc && FlgPlcOut && o < prj.useout ? plc_out[o] : std::nanf("");
}

// The record's inputs, from the archive service when it supplies them.
int read_inputs(float* record)
{
    if (FlgArchv && FlgSimul) {
        float values[MAX_INPUTS] = {};
        if (archive_read(values, prj.useinp) == 17) {
            for (int i = 0; i < prj.useinp; ++i) record[i] = values[i];
            plc_outputs(record, false);
            return 0;
        }
        // Dropped, the service no longer supplies the inputs: read them as usual.
        archive_drop();
        graph_wait(100, 100, "Fault in the link\nto the TSR module !\n(Read data)");
    }
    float values[MAX_INPUTS] = {};
    if (input_empfangen(values) != 0) return -1;
    for (int i = 0; i < MAX_INPUTS; ++i) record[i] = values[i];
    plc_outputs(record, CommFlg == COMM_PLC);
    return 0;
}

}  // namespace

void record_infer(int rec) { modfuzzy(ring[rec], out); }

int beobachten(const int16_t* xk)
{
    while (FlgZeit != 0) {
        float* record = ring[rzeiger];
        if (read_inputs(record) != 0) return -1;
        record_infer(rzeiger);
        if (FlgArchv) {
            for (int o = 0; o < prj.useout; ++o) record[prj.useinp + o] = out[o];
            const int answer = archive_write(record, prj.useinp, prj.useout);
            if (answer != 16 && answer != 17) {
                archive_drop();
                graph_wait(100, 100, "Fault in the link\nto the TSR module !\n(Write data)");
            }
        }
        zahlen_anz(record, out);
        if (FlgZeit > 1) ++ovcnt;
        else bars_show(out, xk);
        FlgZeit = 0;
        verlauf_anzeige(record, out, idx1, idx2, odx1);
        lateness_check();
        if (++rzeiger >= RING_SIZE) {
            rzeiger = 0;
            FlgKompl = 1;
        }
        bzeiger = rzeiger;
        FlgReset = 0;
        FlgInit = 0;
    }
    return 0;
}
