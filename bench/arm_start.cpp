#include "arm_start.h"

#include "card_io.h"
#include "move.h"
#include "robot.h"

#include <algorithm>
#include <vector>

SimulatedCard* PlaceArmAtInitialPosition()
{
    SimulatedCard* card = SimulatedCardInUse();
    if (!card) return nullptr;
    std::vector<std::int32_t> start;
    for (int i = 1; i <= nMotors; ++i) start.push_back(Robot.JointToSteps(std::uint8_t(i), Robot.q0[i]));
    card->set_config(SimulatedArm(start));
    for (int i = 1; i <= nMotors; ++i) Robot.qSteps[i] = start[std::size_t(i - 1)];
    Robot.PositionVerified = 1;
    Mode = RealRobot;
    return card;
}

double PauseSeconds()
{
    double pauses = 0;
    for (int i = 1; i <= Move.Phases; ++i)
        pauses += std::max(0.0, double(Move.Phase[i].StartTime) - double(Move.Phase[i - 1].EndTime));
    return pauses;
}
