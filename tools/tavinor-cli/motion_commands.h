// tavinor-cli execute and simulate: a move run on the I/O card (real or
// simulated) or played in scaled time into off-screen views.
#pragma once

#include "cli/command_line.h"

// The command line's first operand is the command word.
int ExecuteCommand(const cli::CommandLine& line);
int SimulateCommand(const cli::CommandLine& line);
