#include "station_hooks.h"

#include "arm_start.h"
#include "motion.h"
#include "move.h"
#include "pass_recorder.h"
#include "robot.h"

void RecordPhases(PassRecorder& clock, std::int64_t& passes)
{
    Display.phase_done = [&clock, &passes](int, std::int64_t k, double) {
        passes += k;
        clock.PhaseDone();
    };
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
