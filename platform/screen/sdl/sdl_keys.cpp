// SDL key presses as the workbench's key codes. Printable characters come
// as text input instead, so that the keyboard layout is honoured.
#include <SDL.h>

#include "screen/sdl/sdl_backend.h"

namespace screen {

int key_code(int sym, int mod) {
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KEY_ENTER;
        case SDLK_ESCAPE: return KEY_ESC;
        case SDLK_BACKSPACE: return KEY_BACKSPACE;
        case SDLK_TAB: return (mod & KMOD_SHIFT) ? KEY_SHIFT_TAB : KEY_TAB;
        case SDLK_HOME: return KEY_HOME;
        case SDLK_UP: return KEY_UP;
        case SDLK_PAGEUP: return KEY_PGUP;
        case SDLK_LEFT: return KEY_LEFT;
        case SDLK_RIGHT: return KEY_RIGHT;
        case SDLK_END: return KEY_END;
        case SDLK_DOWN: return KEY_DOWN;
        case SDLK_PAGEDOWN: return KEY_PGDN;
        case SDLK_INSERT: return KEY_INS;
        case SDLK_DELETE: return KEY_DEL;
        default: break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10) return KEY_F1 + (sym - SDLK_F1);
    if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && sym >= SDLK_a && sym <= SDLK_z) {
        const int code = sym - SDLK_a + 1;
        return (code == 21 || code == 22) ? 0 : code;  // 21, 22 are the buttons
    }
    return 0;
}

}  // namespace screen
