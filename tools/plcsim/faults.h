// Faults the simulator injects on demand, each once, at a character position
// within a request (0 is the request's STX).
#pragma once

#include <string>

struct Fault {
    enum Kind { silent, nak, junk, code, slow, echo } kind = silent;
    unsigned at = 0;  // index of the character after which the fault strikes
    int value = 0;    // the closing code, or the delay in milliseconds
    unsigned dialogue = 0;  // strikes only from this dialogue on (counted from 1; 0 any)
    bool spent = false;
    unsigned struck_in = 0;  // the dialogue it struck in
};

// Parses KIND@N with KIND silent, nak, junk, code=XX (hex), slow=MS or echo.
bool parse_fault(const std::string& text, Fault& out, std::string& error);
