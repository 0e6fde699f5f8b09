// What tavinor-cli says about its command line.
#pragma once

#include <string>

extern const char UsageText[];
extern const char HelpText[];

// Says "tavinor-cli: problem" and the usage on standard error; returns the
// usage status.
int Usage(const std::string& problem);
