#include "input_source.h"

#include "curve_generator.h"

int16_t OpenFlg = 0;
float out[MAX_OUTPUTS];

int input_empfangen(float* values)
{
    switch (CommFlg) {
    case 0:
        // No PLC link is built in yet: there is nothing to read from.
        return -1;
    case 1:
        if (!OpenFlg) {
            simul_start();
            for (float& o : out) o = 0;
            OpenFlg = 1;
        }
        simul_step(values);
        return 0;
    default:
        return 0;
    }
}

void system_close()
{
    if (OpenFlg) {
        OpenFlg = 0;
        IntFlg = 0;
    }
}
