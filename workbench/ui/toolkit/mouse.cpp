#include "mouse.h"

#include "clock/clock.h"
#include "raster/raster.h"
#include "screen/screen.h"

int16_t MouseFlg = 0;
int16_t MouseShow = 0;

// The driver's own arrow is the standard pointer.
const uint16_t (&mg_standard)[32] = screen::kArrowPointer;

const uint16_t mg_check_mark[32] = {
    0xFFC1, 0xFF81, 0xFF01, 0x061F, 0x043F, 0x007F, 0xC0FF, 0xC1FF,
    0xC3FF, 0xC7FF, 0xCFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0x0000, 0x003C, 0x0060, 0x00C0, 0x7180, 0x1300, 0x1600, 0x1C00,
    0x1800, 0x1000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
};

namespace {

void (*close_handler)() = nullptr;
bool closing = false;

// The close button, pressed while the program waits for input.
void check_close()
{
    // A second press while the handler asks is the same request.
    if (!screen::quit_requested() || !close_handler || closing) return;
    closing = true;
    const bool shown = MouseShow;
    {
        const gfx::SavedDrawing keep;
        gfx::screen().drawing_defaults();
        close_handler();
    }
    if (shown)
        mshow();
    else
        mhide();
    closing = false;
}

}  // namespace

void set_close_handler(void (*handler)()) { close_handler = handler; }

int zeichen()
{
    while (!screen::key_pending()) {
        check_close();
        screen::wait_input(event_wait_ms);
    }
    // The screen already folds the extended keys' 0 prefix into 256 + scan code.
    return screen::read_key();
}

int mstatus() { return screen::mouse_reset() ? 1 : 0; }

int mpos(int* x, int* y)
{
    const screen::MouseStatus s = screen::mouse_status();
    *x = s.x;
    *y = s.y;
    return s.buttons;
}

int mpos_x() { return screen::mouse_status().x; }
void mput(int x, int y) { screen::mouse_set_position(x, y); }

int mpress(int button)
{
    int x, y;
    return screen::mouse_presses(button, x, y);
}

int mpressxy(int button, int* x, int* y) { return screen::mouse_presses(button, *x, *y); }
void msetx(int max) { screen::mouse_set_range_x(0, max); }
void msety(int max) { screen::mouse_set_range_y(0, max); }
void mtext(int kind, uint16_t screen_mask, uint16_t pointer_mask)
{
    screen::mouse_set_text_pointer(kind, screen_mask, pointer_mask);
}
void mgshape(int hot_x, int hot_y, const uint16_t* masks) { screen::mouse_set_graphics_pointer(hot_x, hot_y, masks); }

void mshow()
{
    if (MouseFlg && !MouseShow) {
        screen::mouse_show();
        MouseShow = 1;
    }
}

void mhide()
{
    if (MouseFlg && MouseShow) {
        screen::mouse_hide();
        MouseShow = 0;
    }
}

int mouse_init(int xmax, int ymax, int x, int y)
{
    MouseShow = 0;
    MouseFlg = static_cast<int16_t>(mstatus());
    if (MouseFlg) {
        msetx(xmax);
        msety(ymax);
        mput(x, y);
        mtext(0, 0xFFFF, 0x7F00);
        mgshape(0, 0, mg_standard);
    }
    return MouseFlg;
}

int mouse_taste(int* x, int* y)
{
    if (!MouseFlg) {
        *x = *y = 0;
        return zeichen();
    }
    mshow();
    int left = 0, right = 0;
    while (!screen::key_pending()) {
        left = mpress(screen::LEFT_BUTTON);
        right = mpress(screen::RIGHT_BUTTON);
        if (left || right) break;
        check_close();
        screen::wait_input(event_wait_ms);
    }
    mpos(x, y);
    int code = right ? 22 : 21;
    if (screen::key_pending()) code = zeichen();
    mhide();
    return code;
}

namespace {

// The button part of mouse_taste_nostop: a counted press first, then a
// button held down now; 0 when neither.
int button_nostop(int* x, int* y)
{
    if (mpressxy(screen::LEFT_BUTTON, x, y)) return 21;
    if (mpressxy(screen::RIGHT_BUTTON, x, y)) return 22;
    const int down = mpos(x, y);
    if (down == 1) return 21;
    if (down == 2) return 22;
    return 0;
}

}  // namespace

int mouse_taste_nostop(int* x, int* y)
{
    check_close();
    int code = MouseFlg ? button_nostop(x, y) : 0;
    if (screen::key_pending()) code = zeichen();
    return code;
}

int button_wait_ms()
{
    return screen::mouse_status().buttons & 1 ? event_wait_ms : 0;
}

int mouse_taste_within(int ms, int* x, int* y)
{
    const int64_t end = clk::now_ms() + ms;
    for (;;) {
        if (const int code = mouse_taste_nostop(x, y)) return code;
        const int64_t left = end - clk::now_ms();
        if (left <= 0) return 0;
        screen::wait_input(static_cast<int>(left));
    }
}

int mouse_release(const graph_rect& r)
{
    if (!MouseFlg) return 1;
    mshow();
    bool held = false, shape_check = false;
    int x = 0, y = 0;
    // A key ends the wait at once but stays pending for the caller.
    while (!screen::key_pending() && button_nostop(&x, &y) == 21) {
        held = true;
        const bool inside = strictly_inside(r, x, y);
        if (inside != shape_check) {
            mgshape(inside ? 3 : 0, inside ? 9 : 0, inside ? mg_check_mark : mg_standard);
            shape_check = inside;
        }
        screen::wait_input(button_wait_ms());
    }
    mhide();
    mgshape(0, 0, mg_standard);
    if (!held) return 1;
    return strictly_inside(r, x, y) ? 1 : 0;
}
