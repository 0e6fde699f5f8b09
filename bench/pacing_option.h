// The motion benchmarks' own option: --no-realtime paces the pulse loop
// under ordinary scheduling. Taken out of argv before the benchmark library
// reads it.
#pragma once

#include "motion_clock.h"

#include <cstring>

inline void TakePacingOption(int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-realtime") == 0)
            SteadyMotionClock::allow_realtime(false);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}
