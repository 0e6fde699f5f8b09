// Presenting the raster surface and reading keys and the mouse. Two backends
// behind one interface, chosen at open: an SDL2 window, or headless with a
// script of events and a virtual clock (see headless/script.h for the script
// language).
//
// Key codes: 1..255 a character in code page 437 (8 Backspace, 9 Tab,
// 13 Enter, 27 Esc), 256 + scan code for the extended keys below, 0 nothing.
// Ctrl+U and Ctrl+V never arrive: 21 and 22 are the toolkit's button codes.
//
// The mouse calls follow the services of the PC mouse driver: a press
// counter and the position of the last press per button (read and cleared
// by mouse_presses), the buttons down now, a show counter (the pointer is
// visible while it is 0), ranges that limit the position, and a graphics
// pointer shape of 16 screen-mask and 16 pointer-mask words with a hot spot.
// The pointer is drawn over the surface when it is shown, never into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gfx {
class Raster;
}

namespace screen {

enum Key : int {
    KEY_BACKSPACE = 8, KEY_TAB = 9, KEY_ENTER = 13, KEY_ESC = 27,
    KEY_F1 = 315, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10,
    KEY_HOME = 327, KEY_UP = 328, KEY_PGUP = 329, KEY_LEFT = 331, KEY_RIGHT = 333,
    KEY_END = 335, KEY_DOWN = 336, KEY_PGDN = 337, KEY_INS = 338, KEY_DEL = 339,
    KEY_SHIFT_TAB = 271,
};

enum Button : int { LEFT_BUTTON = 0, RIGHT_BUTTON = 1 };

struct Options {
    bool headless = false;
    std::string script_path;  // headless: the event script file
    std::string script_text;  // headless: the script itself, when no path
    bool fullscreen = false;  // SDL: full screen instead of a window
    bool mouse = true;        // false: mouse_reset reports no mouse
    std::string title = "fuzzy-workbench";
    // SDL: the window's icon, a PNG in memory (none when empty).
    const uint8_t* icon_png = nullptr;
    size_t icon_png_size = 0;
};

// Exit status of a headless run whose script is used up while the program
// waits for input.
inline constexpr int kScriptEndStatus = 3;
// True once a headless run is ending because its script is used up (the
// end has said so on stderr; the program's exit handlers may keep quiet).
bool script_used_up();

// Opens the backend over the surface (which must outlive it). Headless runs
// switch the clock to virtual time. Returns 0, or -1 with a reason in error
// (no display, script unreadable or bad: the reason names the line).
int open(gfx::Raster& surface, const Options& options, std::string& error);
void close();
bool is_headless();

// Writes the surface with its palette to a PNG file (no pointer). 0, or -1
// with a reason in error.
int save_png(const gfx::Raster& surface, const std::string& path, std::string& error);
// The same for the part width x height with its corner at (x, y), which must
// lie on the surface.
int save_png(const gfx::Raster& surface, int x, int y, int width, int height, const std::string& path,
             std::string& error);
// Reads a PNG held in memory as rows of 8-bit RGBA pixels. 0, or -1 when it
// is not a PNG that can be read.
int read_png_rgba(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height);

// --- keyboard ---
bool key_pending();
// Waits for a key (showing the surface while it waits).
int read_key();

// --- waiting ---
// Shows the surface if it changed, then waits up to ms milliseconds for new
// input (a key or a mouse event, or the window's close button), returning
// early when some arrives, and at the latest when the clock's next tick is
// due while a tick handler is installed, or after 1 ms while keys wait in
// the buffer. The process sleeps meanwhile: an input loop waits here as
// long as it has nothing else to do, up to its own next deadline. Headless, it is where the script moves on: with no key left
// in the buffer the next group of events arrives (or a snap is written, or
// the run ends).
void wait_input(int ms);
// Shows the surface if it changed (and handles window events).
void refresh();
// The window's close button was pressed since the last call (headless: the
// script's close). Takes in pending events first.
bool quit_requested();

// --- mouse services ---
// Reset: true if there is a mouse; pointer hidden (counter -1), centred,
// ranges = the surface, standard shape, counters cleared.
bool mouse_reset();
void mouse_show();
void mouse_hide();
struct MouseStatus {
    int x = 0, y = 0;
    int buttons = 0;  // bit 0 left, bit 1 right
};
MouseStatus mouse_status();
void mouse_set_position(int x, int y);
// Presses of the button since the last call, and where the last one was.
int mouse_presses(int button, int& x, int& y);
int mouse_releases(int button, int& x, int& y);
void mouse_set_range_x(int min, int max);
void mouse_set_range_y(int min, int max);
// The driver's pointer after a reset: an arrow with its hot spot at 0,0.
extern const uint16_t kArrowPointer[32];
// masks: 16 screen-mask words, then 16 pointer-mask words, top row first,
// most significant bit leftmost. Pixel = (surface AND screen bit) XOR
// (pointer bit ? 15 : 0).
void mouse_set_graphics_pointer(int hot_x, int hot_y, const uint16_t masks[32]);
// The text-mode pointer has no use on a graphics surface; kept for the call.
void mouse_set_text_pointer(int kind, uint16_t screen_mask, uint16_t pointer_mask);

}  // namespace screen
