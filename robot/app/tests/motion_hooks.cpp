#include "motion_hooks.h"

#include "motion.h"

#include <utility>

void OnPhaseDone(std::function<void(int phase)> done)
{
    if (!done) {
        Display.phase_done = nullptr;
        return;
    }
    Display.phase_done = [done = std::move(done)](int phase, std::int64_t, double) { done(phase); };
}

bool StopIsRequested()
{
    return StopRequested;
}
