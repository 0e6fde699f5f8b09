// The data-acquisition card's configuration, read from IOCARD.CFG at start.
#pragma once

#include <cstdint>

extern char IOCardName[100];
extern std::int16_t BaseIOAddress;
extern float VoltToCommand;   // D/A codes per volt
extern float Volt0Command;    // D/A code of 0 V
extern float RefreshPeriod;   // milliseconds
// A/D input channels of the limit and reference switches.
extern std::int16_t Q1MinAdr, Q1MaxAdr, Q2MinAdr, Q2MaxAdr, Q3MinAdr, Q3MaxAdr;
extern std::int16_t Q4UpAdr, Q5ZeroAdr, Q6OpenAdr;
// Output channel per direction state and motor: row 3 up line, row 1 down line.
extern std::int16_t OutPortAdr[4][10];
extern std::int16_t NullAdr;

// -1: cannot open, 0: read, otherwise the number of the first bad line. A
// name that does not exist is also looked up ignoring case in its directory.
std::int16_t LoadIOData(const char* file);
