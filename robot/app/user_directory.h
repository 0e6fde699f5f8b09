// The station's own working directory, for a start from the desktop menu.
#pragma once

#include <string>

// Makes $XDG_DATA_HOME/tavinor the working directory; the first time, when
// it does not exist yet, it is made and filled with copies of the sample
// robots, sceneries, moves and IOCARD.CFG found in samples. The message to
// show when that fails (the station then stays where it started), else empty.
std::string EnterUserDirectory(const std::string& samples);
