// tavinor-cli simulate --csv: the loaded move's trajectory as a CSV file.
#pragma once

#include "cli/command_line.h"

// The command line's first operand is the command word.
int TrajectoryCommand(const cli::CommandLine& line);
