// What both backends share: the key buffer and the mouse driver's state.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

namespace screen {

struct ButtonCounter {
    int count = 0;
    int x = 0, y = 0;  // where the last one happened
};

struct MouseState {
    bool present = true;
    int x = 0, y = 0;
    int buttons = 0;
    ButtonCounter presses[2], releases[2];
    int min_x = 0, max_x = 639, min_y = 0, max_y = 479;
    int show_counter = -1;  // visible at 0
    int hot_x = 0, hot_y = 0;
    std::array<uint16_t, 32> shape{};

    void move_to(int nx, int ny);
    void press(int button);
    void release(int button);
    bool visible() const { return present && show_counter == 0; }
};

struct InputState {
    std::deque<int> keys;
    MouseState mouse;
};

InputState& input();

// Draws the pointer, if visible, into a copy of the surface's indexes.
void draw_pointer(const MouseState& mouse, uint8_t* indexes, int width, int height);

}  // namespace screen
