// Where the benchmarks' moves start on the simulated card.
#pragma once

class SimulatedCard;

// The simulated card's arm at the loaded robot's initial position, known to
// the program, in real mode: a move then starts where it was planned from.
// nullptr without a simulated card.
SimulatedCard* PlaceArmAtInitialPosition();
// The loaded move's pauses before its phases, in seconds.
double PauseSeconds();
