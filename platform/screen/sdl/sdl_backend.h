// The SDL2 window: the surface scaled by a whole factor, keys and mouse.
#pragma once

#include <memory>
#include <string>

#include "screen/backend.h"
#include "screen/screen.h"

namespace screen {

std::unique_ptr<Backend> open_sdl(gfx::Raster& surface, const Options& options, std::string& error);

// Whether the SDL video driver in use shows a window: the off-screen and
// dummy drivers do not, and serve only when SDL_VIDEODRIVER (asked_for)
// names a driver.
bool shows_a_window(const char* driver, const char* asked_for);

// The key code for an SDL key press (0: none, or it comes as text input).
int key_code(int sdl_keycode, int sdl_mod);

}  // namespace screen
