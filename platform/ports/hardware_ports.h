// The real card: direct port I/O on the card's six ports, which needs the
// raw-I/O privilege (root or CAP_SYS_RAWIO) on an x86 machine.
#pragma once

#include "ports.h"

#include <memory>
#include <string>

// Gets access to the ports base .. base + 5 only. On failure returns nullptr
// and sets error to a message that gives the system's own reason.
std::unique_ptr<PortIO> OpenHardwarePorts(std::uint16_t base, std::string& error);
