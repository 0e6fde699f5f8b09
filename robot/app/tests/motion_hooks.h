// The motion code's hooks for the station tests, from a file without Qt: the
// motion header's Display and the X11 one that Qt's application header
// brings in cannot meet in one file.
#pragma once

#include <functional>

// Calls done(phase) when a phase of an executed move (or of the initial
// position's run) has finished; an empty function removes it.
void OnPhaseDone(std::function<void(int phase)> done);
bool StopIsRequested();
