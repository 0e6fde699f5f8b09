/*
 * Holds the state the monitoring files share; ring_reset rewinds the positions and leaves old
 * samples standing.
 */
#include "monitoring_ring.h"

float ring[RING_SIZE][RECORD_VALUES];
int16_t bzeiger = 0, rzeiger = 0, FlgKompl = 0;
float out[MAX_OUTPUTS];
int16_t FlgInit = 0, FlgReset = 0, FlgArchv = 0, FlgSimul = 0, FlgPlcOut = 0, ovcnt = 0, loop = 0;

void ring_reset()
{
    rzeiger = bzeiger = FlgKompl = 0;
}
