#include "station_hooks.h"

#include "arm_start.h"
#include "motion.h"
#include "motion_clock.h"
#include "move.h"
#include "pass_periods.h"
#include "robot.h"

void RecordPasses(PassPeriods& rhythm, std::int64_t& passes)
{
    Display.pass_started = [&rhythm](std::int64_t start, bool first) { rhythm.started(start, first); };
    Display.phase_done = [&passes](int, std::int64_t k, double) { passes += k; };
}

bool RanRealtime()
{
    return SteadyMotionClock::last_hold_realtime();
}

bool ArmAtInitialPosition()
{
    if (!Robot.Defined || !Move.Defined || !PlaceArmAtInitialPosition()) return false;
    MoveMode = PlaybackCommand;
    return true;
}

void ExecuteUnserved()
{
    const auto progress = Display.progress;
    Display.progress = nullptr;
    Move.Execute();
    Display.progress = progress;
}

double FullTime()
{
    return Move.FullTime;
}

double LastFrameRate()
{
    return FrameRate;
}

void VirtualPlayback()
{
    Mode = VirtualRobot;
    MoveMode = PlaybackCommand;
}
