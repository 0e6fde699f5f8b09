// No window: input from an event script, time from the virtual clock.
#pragma once

#include <memory>
#include <string>

#include "screen/backend.h"
#include "screen/screen.h"

namespace screen {

std::unique_ptr<Backend> open_headless(gfx::Raster& surface, const Options& options, std::string& error);

// The run is ending because its script is used up.
bool headless_script_used_up();

}  // namespace screen
