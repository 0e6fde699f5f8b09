#include "motion_calls.h"

#include "card_io.h"
#include "move.h"

std::string OpenCard(CardKind kind, const std::string& named)
{
    const IOCardFile file = FindIOCardFile(StationIOCardSearch(named), kind);
    return StartIOCard(file.path.c_str(), kind, file.name);
}

void PlaceSimulatedArm()
{
    if (SimulatedCard* card = SimulatedCardInUse()) card->set_config(SimulatedArm({}));
}

void RunInitialPosition()
{
    TakeInitialPosition();
}

void RunMove()
{
    ExecuteMove();
}

void RunSimulation(const SimulationView* active, const SimulationView& simulationWin, Canvas* moveWindow)
{
    SimulateMove(active, simulationWin, moveWindow);
}

void Jog(int motor, bool up)
{
    ManuallyMoveMotor(std::uint16_t(motor), up ? 1 : 0);
}

void RefreshCard()
{
    Refresh();
}

void DrawMoveChart(Canvas& dc)
{
    Move.Draw(dc);
}
