// The surface in an SDL window: converted through the palette, with the
// pointer drawn over it, scaled by a whole factor and letterboxed in a window
// of any size; redrawn only on change.
#include "screen/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <vector>

#include "clock/clock.h"
#include "fonts/fonts.h"
#include "raster/raster.h"
#include "screen/input_state.h"

namespace screen {
namespace {

// What was on the window last time, to see whether it must be redrawn.
struct Shown {
    uint64_t damage = ~0ull;
    bool pointer = false;
    int x = -1, y = -1;
    std::array<uint16_t, 32> shape{};
    bool operator==(const Shown&) const = default;
};

class SdlBackend : public Backend {
public:
    SdlBackend(gfx::Raster& surface, SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture)
        : surface_(surface), window_(window), renderer_(renderer), texture_(texture),
          indexes_(static_cast<size_t>(surface.width()) * surface.height()), argb_(indexes_.size()) {
        SDL_ShowCursor(SDL_DISABLE);  // the driver's own pointer is drawn instead
        SDL_StartTextInput();
    }

    ~SdlBackend() override {
        SDL_StopTextInput();
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Asking the display for events costs some 50 us; input loops poll a
    // thousand times a second, so the display is asked at most every
    // kPumpMs (a delay nobody notices) and short waits are plain sleeps.
    static constexpr Uint64 kPumpMs = 8;

    void pump() override {
        const Uint64 now = SDL_GetTicks64();
        if (now - last_pump_ >= kPumpMs) {
            SDL_PumpEvents();
            last_pump_ = now;
        }
        drain();
    }

    void wait(int ms, bool) override {
        pump();
        present();
        SDL_Event e;
        if (ms >= static_cast<int>(kPumpMs)) {
            if (SDL_WaitEventTimeout(&e, ms)) handle(e);
            last_pump_ = SDL_GetTicks64();
        } else {
            clk::sleep_ms(ms);
        }
        pump();
        present();
    }

    void present() override {
        const MouseState& m = input().mouse;
        const Shown now{surface_.damage(), m.visible(), m.x, m.y, m.shape};
        if (now == shown_ && !exposed_) return;
        shown_ = now;
        exposed_ = false;
        std::copy(surface_.pixels(), surface_.pixels() + indexes_.size(), indexes_.begin());
        draw_pointer(m, indexes_.data(), surface_.width(), surface_.height());
        std::array<uint32_t, 16> lut;
        const gfx::Palette palette = surface_.getpalette();
        for (int i = 0; i < 16; ++i)
            lut[i] = 0xFF000000u | (palette[i].r * 255 / 63) << 16 | (palette[i].g * 255 / 63) << 8 |
                     (palette[i].b * 255 / 63);
        for (size_t i = 0; i < indexes_.size(); ++i) argb_[i] = lut[indexes_[i] & 15];
        SDL_UpdateTexture(texture_, nullptr, argb_.data(), surface_.width() * 4);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    void pointer_moved() override {
        if (SDL_GetMouseFocus() != window_) return;
        int wx, wy;
        SDL_RenderLogicalToWindow(renderer_, input().mouse.x + 0.5f, input().mouse.y + 0.5f, &wx, &wy);
        SDL_WarpMouseInWindow(window_, wx, wy);
    }

    bool quit_requested() override {
        const bool q = quit_;
        quit_ = false;
        return q;
    }

private:
    // Takes the queued events without asking the display for more.
    void drain() {
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e);
    }

    void handle(const SDL_Event& e) {
        MouseState& mouse = input().mouse;
        switch (e.type) {
            case SDL_KEYDOWN:
                if (const int code = key_code(e.key.keysym.sym, e.key.keysym.mod)) input().keys.push_back(code);
                break;
            case SDL_TEXTINPUT: {
                std::vector<int> codes;
                if (fonts::utf8_to_cp437(e.text.text, codes))
                    for (int c : codes) input().keys.push_back(c);
                break;
            }
            case SDL_MOUSEMOTION: mouse.move_to(e.motion.x, e.motion.y); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
                if (button < 0) break;
                mouse.move_to(e.button.x, e.button.y);
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    mouse.press(button);
                else
                    mouse.release(button);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    exposed_ = true;
                break;
            case SDL_QUIT: quit_ = true; break;
            default: break;
        }
    }

    gfx::Raster& surface_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    std::vector<uint8_t> indexes_;
    std::vector<uint32_t> argb_;
    Shown shown_;
    bool exposed_ = true;
    bool quit_ = false;
    Uint64 last_pump_ = 0;
};

void set_icon(SDL_Window* window, const Options& options) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (read_png_rgba(options.icon_png, options.icon_png_size, rgba, w, h) != 0) return;
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

// The largest whole factor at which the surface fits the usable display,
// leaving room for the window's frame.
int scale_factor(int width, int height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return std::max(1, std::min(usable.w / width, (usable.h - 40) / height));
}

}  // namespace

bool shows_a_window(const char* driver, const char* asked_for) {
    if (asked_for && *asked_for) return true;
    static const char* const invisible[] = {"offscreen", "dummy", "evdev"};
    for (const char* name : invisible)
        if (driver && SDL_strcasecmp(driver, name) == 0) return false;
    return driver != nullptr;
}

std::unique_ptr<Backend> open_sdl(gfx::Raster& surface, const Options& options, std::string& error) {
    // Interrupt and termination signals end the program as usual; SDL would
    // turn them into a quit event, which is the window's close button.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open the display: ") + SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back on drivers that show nothing: a
    // program nobody can see or end. They serve only when asked for.
    if (!shows_a_window(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER"))) {
        error = "cannot open the display: no display found (SDL_VIDEODRIVER=offscreen runs without one)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    const int w = surface.width(), h = surface.height();
    const int f = scale_factor(w, h);
    SDL_Window* window = nullptr;
    SDL_Rect desktop;
    if (options.fullscreen && SDL_GetDisplayBounds(0, &desktop) == 0)
        // Placed over the whole display from the start, so that it covers
        // it even where no window manager resizes it.
        window = SDL_CreateWindow(options.title.c_str(), desktop.x, desktop.y, desktop.w, desktop.h,
                                  SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
    else
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * f, h * f,
                                  SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, w, h)
                                    : nullptr;
    if (!texture) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Any size from the surface's own up: the surface is shown at the
    // largest whole factor that fits, centred on black, and the mouse is
    // read back in its pixels.
    SDL_SetWindowMinimumSize(window, w, h);
    SDL_RenderSetLogicalSize(renderer, w, h);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    set_icon(window, options);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    return std::make_unique<SdlBackend>(surface, window, renderer, texture);
}

}  // namespace screen
