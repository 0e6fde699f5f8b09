// The surface in an SDL window: converted through the palette, with the
// pointer drawn over it, scaled by a whole factor and letterboxed in a window
// of any size. The window's own pixels are written (no renderer): only the
// areas that changed are converted and sent to the display.
#include "screen/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <vector>

#include "fonts/fonts.h"
#include "raster/raster.h"
#include "screen/input_state.h"
#include "screen/window_picture.h"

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

// Separate updates up to this many; beyond, the last takes in the rest.
constexpr int kMaxAreas = 8;

class SdlBackend : public Backend {
public:
    SdlBackend(gfx::Raster& surface, SDL_Window* window)
        : surface_(surface), window_(window), width_(surface.width()), height_(surface.height()),
          shown_indexes_(static_cast<size_t>(width_) * height_), next_indexes_(shown_indexes_.size()) {
        SDL_ShowCursor(SDL_DISABLE);  // the driver's own pointer is drawn instead
        SDL_StartTextInput();
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        placement_ = place(w, h, width_, height_);
    }

    ~SdlBackend() override {
        SDL_StopTextInput();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Asking the display for events costs some 50 us; a loop that draws and
    // looks for keys between its steps asks at most every kPumpMs (a delay
    // nobody notices). Waiting, the process sleeps on the display's
    // connection and wakes with the first event.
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
        if (ms > 0 && SDL_WaitEventTimeout(&e, ms)) handle(e);
        last_pump_ = SDL_GetTicks64();
        drain();
        present();
    }

    void present() override {
        const MouseState& m = input().mouse;
        const Shown now{surface_.damage(), m.visible(), m.x, m.y, m.shape};
        if (now == shown_ && !exposed_) return;
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (!target) return;
        shown_ = now;
        std::copy(surface_.pixels(), surface_.pixels() + next_indexes_.size(), next_indexes_.begin());
        draw_pointer(m, next_indexes_.data(), width_, height_);
        const gfx::Palette palette = surface_.getpalette();
        // A new window surface (after a resize), an exposed window or other
        // colours: everything again.
        const bool whole = exposed_ || palette != palette_ || target->w != target_w_ || target->h != target_h_;
        exposed_ = false;
        std::vector<Area> areas;
        if (whole) {
            palette_ = palette;
            for (int i = 0; i < 16; ++i)
                lut_[i] = 0xFF000000u | (palette[i].r * 255 / 63) << 16 | (palette[i].g * 255 / 63) << 8 |
                          (palette[i].b * 255 / 63);
            target_w_ = target->w;
            target_h_ = target->h;
            placement_ = place(target->w, target->h, width_, height_);
            SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
            areas.push_back({0, 0, width_, height_});
        } else {
            areas = changed_areas(shown_indexes_.data(), next_indexes_.data(), width_, height_, kMaxAreas);
        }
        shown_indexes_.swap(next_indexes_);
        if (areas.empty()) return;
        std::vector<SDL_Rect> rects;
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
        for (const Area& a : areas) {
            const SDL_Rect r = put_area(target, a);
            if (r.w > 0 && r.h > 0) rects.push_back(r);
        }
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        if (whole)
            SDL_UpdateWindowSurface(window_);
        else if (!rects.empty())
            SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }

    void pointer_moved() override {
        if (SDL_GetMouseFocus() != window_) return;
        int wx, wy;
        surface_to_window(placement_, input().mouse.x, input().mouse.y, wx, wy);
        SDL_WarpMouseInWindow(window_, wx, wy);
    }

    bool quit_requested() override {
        const bool q = quit_;
        quit_ = false;
        return q;
    }

private:
    // Converts and scales one area of the shown indexes into the window's
    // pixels; the window rectangle it covers (clipped to the window).
    SDL_Rect put_area(SDL_Surface* target, const Area& a) {
        const int f = placement_.scale;
        SDL_Rect r{placement_.left + a.x * f, placement_.top + a.y * f, a.width * f, a.height * f};
        const SDL_Rect window{0, 0, target->w, target->h};
        SDL_Rect clipped;
        if (!SDL_IntersectRect(&r, &window, &clipped)) return SDL_Rect{};
        scratch_.resize(static_cast<size_t>(r.w) * r.h);
        scale_area(shown_indexes_.data(), width_, a, lut_.data(), f, scratch_.data(), r.w);
        const uint32_t* from = scratch_.data() + static_cast<size_t>(clipped.y - r.y) * r.w + (clipped.x - r.x);
        uint8_t* to = static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(clipped.y) * target->pitch +
                      static_cast<size_t>(clipped.x) * target->format->BytesPerPixel;
        SDL_ConvertPixels(clipped.w, clipped.h, SDL_PIXELFORMAT_ARGB8888, from, r.w * 4, target->format->format, to,
                          target->pitch);
        return clipped;
    }

    // Takes the queued events without asking the display for more.
    void drain() {
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e);
    }

    // A window position as the surface's pixel under it.
    void move_mouse(int wx, int wy) {
        int x, y;
        window_to_surface(placement_, wx, wy, width_, height_, x, y);
        input().mouse.move_to(x, y);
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
            case SDL_MOUSEMOTION: move_mouse(e.motion.x, e.motion.y); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
                if (button < 0) break;
                move_mouse(e.button.x, e.button.y);
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    mouse.press(button);
                else
                    mouse.release(button);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    // The mouse is read in the new layout at once; the
                    // picture follows at the next present.
                    placement_ = place(e.window.data1, e.window.data2, width_, height_);
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    exposed_ = true;
                break;
            case SDL_QUIT: quit_ = true; break;
            default: break;
        }
    }

    gfx::Raster& surface_;
    SDL_Window* window_;
    const int width_, height_;
    std::vector<uint8_t> shown_indexes_, next_indexes_;  // surface and pointer: on the window, and to be
    std::vector<uint32_t> scratch_;
    std::array<uint32_t, 16> lut_{};
    gfx::Palette palette_{};
    Placement placement_;
    int target_w_ = 0, target_h_ = 0;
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
    // The window's pixels in the process's memory, sent to the display area
    // by area: a renderer would draw the whole window for every change.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
    if (!window || !SDL_GetWindowSurface(window)) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Any size from the surface's own up: the surface is shown at the
    // largest whole factor that fits, centred on black, and the mouse is
    // read back in its pixels.
    SDL_SetWindowMinimumSize(window, w, h);
    set_icon(window, options);
    return std::make_unique<SdlBackend>(surface, window);
}

}  // namespace screen
