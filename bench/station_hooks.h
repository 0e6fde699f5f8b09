// The motion side of the station benchmark, apart from the Qt side: the
// motion header's Display and the X11 one that Qt's application header
// brings in cannot meet in one file.
#pragma once

#include <cstdint>

class PassRecorder;

// Ends the recorder's phases where the move's phases end and counts the passes.
void RecordPhases(PassRecorder& clock, std::int64_t& passes);
// The arm behind the simulated card at the initial position, known to the
// program, in real mode and playback.
bool ArmAtInitialPosition();
// The loaded move on the card with nothing shown and nothing served.
void ExecuteUnserved();
// The loaded move's FullTime.
double FullTime();
// Frames per second of move time in the last simulation.
double LastFrameRate();
// Virtual mode, playback.
void VirtualPlayback();
