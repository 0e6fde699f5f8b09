// The station's calls into the motion code: the card, execution, homing,
// simulation, jogging and the move chart.
#pragma once

#include "canvas.h"
#include "motion.h"
#include "ports.h"

#include <string>

// Reads the card's configuration (the file named, else the one the station
// finds) and opens the card; the message to show, empty when the card is
// ready.
std::string OpenCard(CardKind kind, const std::string& named);
// Puts the arm of the loaded robot behind the simulated card, if in use.
void PlaceSimulatedArm();
void RunInitialPosition();
// The initial position (homing first when the position is unknown), then the move.
void RunMove();
void RunSimulation(const SimulationView* active, const SimulationView& simulationWin, Canvas* moveWindow);
void Jog(int motor, bool up);
void RefreshCard();
void DrawMoveChart(Canvas& dc);
