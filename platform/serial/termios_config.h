// The termios a line's settings become. Only the serial line's own code and
// tests include this header (it pulls in termios).
#pragma once

#include <termios.h>

#include "line_config.h"

// Fills t with a raw line of config c: receiver on, modem lines ignored, no
// flow control of either kind, no parity marking, reads that never block.
// Returns 0, or EINVAL for a setting the line cannot have.
int build_termios(const LineConfig& c, struct termios& t);
