/*
 * Checks the pointer's state and drawing, the SDL key codes and the choice of video drivers by
 * calling the functions directly; no window is opened. The first test works on the process-wide
 * mouse state through the public calls, while the drawing test fills a MouseState of its own.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "screen/input_state.h"
#include "screen/screen.h"
#include "screen/sdl/sdl_backend.h"

TEST(Mouse, RangesShowCounterAndReset) {
    screen::close();
    EXPECT_TRUE(screen::mouse_reset());
    screen::mouse_set_range_x(0, 100);
    screen::mouse_set_range_y(10, 50);
    screen::mouse_set_position(500, 0);
    EXPECT_EQ(screen::mouse_status().x, 100);
    EXPECT_EQ(screen::mouse_status().y, 10);
    const screen::MouseState& m = screen::input().mouse;
    EXPECT_FALSE(m.visible());
    screen::mouse_show();
    screen::mouse_show();  // the counter stops at 0
    EXPECT_TRUE(m.visible());
    screen::mouse_hide();
    screen::mouse_hide();
    screen::mouse_show();
    // Counted through: shown at 0, two hides give -2, one show -1, still hidden. Had the second
    // show above counted to 1, the pointer would be visible here.
    EXPECT_FALSE(m.visible());
    screen::mouse_show();
    EXPECT_TRUE(m.visible());
}

TEST(Mouse, PointerIsDrawnFromItsMasks) {
    screen::MouseState m;
    std::copy(screen::kArrowPointer, screen::kArrowPointer + 32, m.shape.begin());
    m.show_counter = 0;
    m.x = 10;
    m.y = 20;
    // Colour 6 is neither of the pointer's colours, 0 and 15, so a pixel left alone can be told
    // from a drawn one.
    std::vector<uint8_t> pixels(64 * 64, 6);
    screen::draw_pointer(m, pixels.data(), 64, 64);
    auto at = [&](int x, int y) { return pixels[y * 64 + x]; };
    EXPECT_EQ(at(10, 20), 0);   // screen mask 0, pointer 0: black
    EXPECT_EQ(at(11, 21), 15);  // pointer bit: white
    EXPECT_EQ(at(12, 20), 6);   // screen mask 1: transparent
    EXPECT_EQ(at(9, 20), 6);
    m.show_counter = -1;
    std::vector<uint8_t> hidden(64 * 64, 6);
    screen::draw_pointer(m, hidden.data(), 64, 64);
    EXPECT_EQ(hidden[20 * 64 + 10], 6);
    m.show_counter = 0;
    m.x = 63;  // off the right edge: clipped, no overrun
    screen::draw_pointer(m, hidden.data(), 64, 64);
}

// Control letters count from 1, so W gives 23, while U and V would be 21 and 22 and give 0. A
// plain letter gives 0 too, since it comes as text input.
TEST(SdlKeys, ExtendedAndControlKeys) {
    struct Case {
        int sym, mod, code;
    } cases[] = {
        {SDLK_RETURN, 0, 13}, {SDLK_ESCAPE, 0, 27}, {SDLK_BACKSPACE, 0, 8}, {SDLK_TAB, 0, 9},
        {SDLK_TAB, KMOD_LSHIFT, 271}, {SDLK_F1, 0, 315}, {SDLK_F10, 0, 324}, {SDLK_HOME, 0, 327},
        {SDLK_UP, 0, 328}, {SDLK_PAGEUP, 0, 329}, {SDLK_LEFT, 0, 331}, {SDLK_RIGHT, 0, 333},
        {SDLK_END, 0, 335}, {SDLK_DOWN, 0, 336}, {SDLK_PAGEDOWN, 0, 337}, {SDLK_INSERT, 0, 338},
        {SDLK_DELETE, 0, 339}, {SDLK_a, KMOD_LCTRL, 1}, {SDLK_u, KMOD_LCTRL, 0}, {SDLK_v, KMOD_RCTRL, 0},
        {SDLK_w, KMOD_LCTRL, 23}, {SDLK_a, 0, 0}, {SDLK_F11, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(screen::key_code(c.sym, c.mod), c.code) << c.sym;
}

// An empty request counts as none, and no driver at all shows nothing.
TEST(SdlDisplay, DriversThatShowNothingOnlyWhenAskedFor) {
    const struct {
        const char* driver;
        const char* asked;
        bool shown;
    } cases[] = {
        {"x11", nullptr, true},      {"wayland", "", true},        {"offscreen", nullptr, false},
        {"dummy", "", false},        {"offscreen", "offscreen", true}, {"dummy", "dummy", true},
        {nullptr, nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(screen::shows_a_window(c.driver, c.asked), c.shown)
            << (c.driver ? c.driver : "none") << " asked " << (c.asked ? c.asked : "-");
}
