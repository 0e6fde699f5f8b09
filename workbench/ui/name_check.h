// Names typed for the project, its variables and their functions.
#pragma once

// True when name may be used. A name the project file would read as one of
// its own words is refused: a message says so, and false is returned.
bool name_allowed(const char* name);
