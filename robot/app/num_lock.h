// The Num Lock state, where the platform lets a program read it (X11).
#pragma once

#include <optional>

// Nothing where the state cannot be read (Wayland, offscreen).
std::optional<bool> NumLockState();
