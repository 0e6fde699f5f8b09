// The screen calls, over whichever backend is open.
#include "screen/screen.h"

#include <algorithm>
#include <memory>

#include "clock/clock.h"
#include "raster/raster.h"
#include "screen/backend.h"
#include "screen/headless/headless_backend.h"
#include "screen/input_state.h"
#include "screen/sdl/sdl_backend.h"

namespace screen {

// A 0 bit in the screen mask blackens a pixel, and a 1 bit in the pointer mask then flips it to
// 15. Second row: 0x1FFF clears the three leftmost pixels and 0x4000 lights the middle one, giving
// a white pixel between black edges.
const uint16_t kArrowPointer[32] = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC7F,
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000,
};

namespace {

std::unique_ptr<Backend> g_backend;
bool g_headless = false;
// Size of the surface last passed to open; mouse_reset takes its ranges and centre from it.
int g_width = 640, g_height = 480;

// Without an open backend the calls still work, on an empty input.
void pump() {
    if (g_backend) g_backend->pump();
    clk::run_due_ticks();
}

// Reading clears the count but not the position: a second call without a new event returns 0 and
// the same place.
int take(ButtonCounter& c, int& x, int& y) {
    const int n = c.count;
    x = c.x;
    y = c.y;
    c.count = 0;
    return n;
}

}  // namespace

int open(gfx::Raster& surface, const Options& options, std::string& error) {
    // The old backend goes before the shared input is replaced. If opening the new one fails, the
    // screen stays closed and g_headless stays false.
    close();
    input() = InputState{};
    g_width = surface.width();
    g_height = surface.height();
    // Must come before mouse_reset, which carries this flag over and returns it. The size above is
    // needed there as well.
    input().mouse.present = options.mouse;
    mouse_reset();
    if (options.headless)
        g_backend = open_headless(surface, options, error);
    else
        g_backend = open_sdl(surface, options, error);
    if (!g_backend) return -1;
    g_headless = options.headless;
    return 0;
}

void close() {
    g_backend.reset();
    g_headless = false;
}

bool is_headless() { return g_headless; }

bool script_used_up() { return headless_script_used_up(); }

bool key_pending() {
    pump();
    return !input().keys.empty();
}

int read_key() {
    // Each pass pumps, so due ticks run here too, at most about one 50 ms wait late. The buffer is
    // empty at the wait, hence idle is true and a headless script may move on or end the run.
    while (!key_pending()) {
        if (g_backend)
            g_backend->wait(50, true);
        else
            clk::sleep_ms(50);
    }
    const int key = input().keys.front();
    input().keys.pop_front();
    return key;
}

void wait_input(int ms) {
    // A negative ms would also give the clamp below reversed bounds, which is undefined.
    ms = std::max(ms, 0);
    // Keys typed ahead are taken a millisecond apart, as input that comes
    // while the program waits.
    if (!input().keys.empty()) ms = std::min(ms, 1);
    // A tick handler runs at its tick, not when input comes.
    clk::run_due_ticks();
    // A negative tick means there is none to wait for. With ms = 50 and a tick due in 20 ms the
    // wait is 20; an overdue tick makes it 0.
    if (const int64_t tick = clk::next_tick_ms(); tick >= 0)
        ms = static_cast<int>(std::clamp<int64_t>(tick - clk::now_ms(), 0, ms));
    if (g_backend)
        g_backend->wait(ms, input().keys.empty());
    else
        clk::sleep_ms(ms);
    // Runs the tick whose due time may just have ended the wait.
    clk::run_due_ticks();
}

void refresh() {
    pump();
    if (g_backend) g_backend->present();
}

bool quit_requested() {
    pump();
    return g_backend && g_backend->quit_requested();
}

// --- mouse ---

bool mouse_reset() {
    MouseState& m = input().mouse;
    // Saved because a fresh MouseState claims a mouse is present, even where the options said
    // there is none.
    const bool present = m.present;
    m = MouseState{};
    m.present = present;
    m.max_x = g_width - 1;
    m.max_y = g_height - 1;
    // Comes after the ranges because move_to clamps to them; a 640x480 surface gives (320, 240).
    m.move_to(g_width / 2, g_height / 2);
    std::copy(kArrowPointer, kArrowPointer + 32, m.shape.begin());
    if (g_backend) g_backend->pointer_moved();
    return present;
}

void mouse_show() {
    MouseState& m = input().mouse;
    // The counter stops at 0, so extra shows are not saved up. Hides do add up: after two hides
    // from 0 it takes two shows to bring the pointer back.
    if (m.show_counter < 0) ++m.show_counter;
}

void mouse_hide() { --input().mouse.show_counter; }

MouseStatus mouse_status() {
    pump();
    const MouseState& m = input().mouse;
    return {m.x, m.y, m.buttons};
}

void mouse_set_position(int x, int y) {
    input().mouse.move_to(x, y);
    if (g_backend) g_backend->pointer_moved();
}

int mouse_presses(int button, int& x, int& y) {
    pump();
    // Any value but RIGHT_BUTTON reads the left counter, which keeps the index within the two
    // entries.
    return take(input().mouse.presses[button == RIGHT_BUTTON ? 1 : 0], x, y);
}

int mouse_releases(int button, int& x, int& y) {
    pump();
    return take(input().mouse.releases[button == RIGHT_BUTTON ? 1 : 0], x, y);
}

void mouse_set_range_x(int min, int max) {
    MouseState& m = input().mouse;
    // Accepts the limits in either order, since std::clamp in move_to needs min <= max. The
    // move_to below then pulls the pointer into the new range at once.
    m.min_x = std::min(min, max);
    m.max_x = std::max(min, max);
    m.move_to(m.x, m.y);
}

void mouse_set_range_y(int min, int max) {
    MouseState& m = input().mouse;
    m.min_y = std::min(min, max);
    m.max_y = std::max(min, max);
    m.move_to(m.x, m.y);
}

void mouse_set_graphics_pointer(int hot_x, int hot_y, const uint16_t masks[32]) {
    MouseState& m = input().mouse;
    m.hot_x = hot_x;
    m.hot_y = hot_y;
    // The 32 words are copied, so the caller's array need not outlive the call.
    std::copy(masks, masks + 32, m.shape.begin());
}

void mouse_set_text_pointer(int, uint16_t, uint16_t) {}

}  // namespace screen
