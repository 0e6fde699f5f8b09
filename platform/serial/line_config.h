// Line settings of a serial port, and the termios they become. Only platform
// code and tests include this header (it pulls in termios).
#pragma once

#include <termios.h>

struct LineConfig {
    int baud = 9600;
    int data_bits = 8;
    char parity = 'E';   // 'N', 'E' or 'O'
    int stop_bits = 2;
};

// Fills t with a raw line of config c: receiver on, modem lines ignored, no
// flow control of either kind, no parity marking, reads that never block.
// Returns 0, or EINVAL for a setting the line cannot have.
int build_termios(const LineConfig& c, struct termios& t);
