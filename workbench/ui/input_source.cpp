/*
 * Gives callers one way to read a sample, whether from the PLC or from the curve generator. For
 * the generator, OpenFlg separates the first read, which starts the curves, from later ones;
 * system_close clears it, so the next read starts over.
 */
#include "input_source.h"

#include "curve_generator.h"
#include "link_setup.h"
#include "monitoring_ring.h"
#include "mouse.h"
#include "plc_transfer.h"

int input_empfangen(float* values)
{
    switch (CommFlg) {
    case COMM_PLC: {
        // Opening the link takes a while: the pointer stays hidden meanwhile.
        const bool opening = !OpenFlg;
        if (opening)
            mhide();
        const int rc = input_veltric(values);
        if (opening)
            mshow();
        return rc < 0 ? -1 : 0;
    }
    case COMM_NONE:
        if (!OpenFlg) {
            simul_start();
            for (float& o : out) o = 0;
            OpenFlg = 1;
        }
        simul_step(values);
        return 0;
    // Any other CommFlg counts as success but leaves values untouched.
    default:
        return 0;
    }
}

void system_close()
{
    if (OpenFlg) {
        if (CommFlg == COMM_PLC)
            close_veltric();
        OpenFlg = 0;
        IntFlg = 0;
    }
}
