// The window shows the surface pixel for pixel after every present: the
// first, after small changes, after a new palette and after a resize.
// Runs on SDL's off-screen driver, which keeps the window's pixels in
// memory.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "raster/raster.h"
#include "screen/screen.h"

namespace {

class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        ASSERT_EQ(screen::open(surface_, screen::Options{}, error), 0) << error;
        window_ = SDL_GetWindowFromID(1);
        for (Uint32 id = 2; !window_ && id < 16; ++id) window_ = SDL_GetWindowFromID(id);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        screen::close();
        unsetenv("SDL_VIDEODRIVER");
    }

    // Where a window pixel differs from the surface's colour at that place
    // (black outside the surface at factor scale from (left, top)); empty
    // when none does.
    std::string difference(int scale, int left, int top) {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s) return "no window surface";
        const gfx::Palette pal = surface_.getpalette();
        for (int wy = 0; wy < s->h; ++wy)
            for (int wx = 0; wx < s->w; ++wx) {
                const int x = (wx - left) / scale, y = (wy - top) / scale;
                const bool inside = wx >= left && wy >= top && x < surface_.width() && y < surface_.height();
                Uint8 r = 0, g = 0, b = 0;
                if (inside) {
                    const gfx::Rgb6 c = pal[surface_.getpixel(x, y) & 15];
                    r = static_cast<Uint8>(c.r * 255 / 63);
                    g = static_cast<Uint8>(c.g * 255 / 63);
                    b = static_cast<Uint8>(c.b * 255 / 63);
                }
                Uint32 pixel;
                std::memcpy(&pixel, static_cast<Uint8*>(s->pixels) + wy * s->pitch + wx * 4, 4);
                Uint8 sr, sg, sb;
                SDL_GetRGB(pixel, s->format, &sr, &sg, &sb);
                if (sr != r || sg != g || sb != b)
                    return "window pixel " + std::to_string(wx) + "," + std::to_string(wy);
            }
        return "";
    }

    gfx::Raster surface_;
    SDL_Window* window_ = nullptr;
};

TEST_F(SdlWindow, ShowsTheSurfaceAfterEveryChange) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    ASSERT_EQ(w % 640, 0) << w;
    const int scale = w / 640;
    for (int i = 0; i < 16; ++i) {
        surface_.setfillstyle(gfx::SOLID_FILL, i);
        surface_.bar(i * 40, 0, i * 40 + 39, 479);
    }
    screen::refresh();
    EXPECT_EQ(difference(scale, 0, 0), "");

    // Two small changes far apart, one at the edge.
    surface_.putpixel(3, 5, 15);
    surface_.putpixel(639, 479, 0);
    surface_.setcolor(9);
    surface_.line(100, 300, 400, 310);
    screen::refresh();
    EXPECT_EQ(difference(scale, 0, 0), "");

    surface_.setrgbpalette(3, 63, 0, 20);
    screen::refresh();
    EXPECT_EQ(difference(scale, 0, 0), "");

    // A larger window: factor 2, centred on black.
    SDL_SetWindowSize(window_, 1300, 1000);
    screen::refresh();
    surface_.putpixel(320, 240, 15);
    screen::refresh();
    EXPECT_EQ(difference(2, 10, 20), "");
}

}  // namespace
