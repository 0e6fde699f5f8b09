// tavinor-cli execute and simulate: a move run on the I/O card (real or
// simulated) or played in scaled time into off-screen views.
#pragma once

// argv holds the command's arguments, after the command word.
int ExecuteCommand(int argc, char** argv);
int SimulateCommand(int argc, char** argv);
