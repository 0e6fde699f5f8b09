// The mouse driver's state and its graphics pointer.
#include <algorithm>

#include "screen/input_state.h"

namespace screen {

InputState& input() {
    static InputState state;
    return state;
}

void MouseState::move_to(int nx, int ny) {
    x = std::clamp(nx, min_x, max_x);
    y = std::clamp(ny, min_y, max_y);
}

void MouseState::press(int button) {
    buttons |= 1 << button;
    presses[button] = {presses[button].count + 1, x, y};
}

void MouseState::release(int button) {
    buttons &= ~(1 << button);
    releases[button] = {releases[button].count + 1, x, y};
}

// As the driver does it: AND with the screen mask, then XOR with the
// pointer mask in all four planes.
void draw_pointer(const MouseState& mouse, uint8_t* indexes, int width, int height) {
    if (!mouse.visible()) return;
    const int left = mouse.x - mouse.hot_x, top = mouse.y - mouse.hot_y;
    for (int row = 0; row < 16; ++row) {
        const int y = top + row;
        if (y < 0 || y >= height) continue;
        for (int col = 0; col < 16; ++col) {
            const int x = left + col;
            if (x < 0 || x >= width) continue;
            const uint16_t bit = 0x8000 >> col;
            uint8_t& p = indexes[y * width + x];
            if (!(mouse.shape[row] & bit)) p = 0;
            if (mouse.shape[16 + row] & bit) p ^= 15;
        }
    }
}

}  // namespace screen
