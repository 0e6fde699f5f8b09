// A headless screen with the fonts loaded and the mouse started, fed by a
// script, for driving the widgets as a user would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "colours.h"
#include "fonts/fonts.h"
#include "mouse.h"
#include "raster/bgi.h"
#include "screen/screen.h"

class UiTest : public ::testing::Test {
protected:
    static const fonts::FontSet& font_set()
    {
        static fonts::FontSet set;
        static const bool loaded = [] {
            std::string error;
            return fonts::load_fonts(set, error) == 0;
        }();
        EXPECT_TRUE(loaded) << "fonts missing";
        return set;
    }

    // Opens the screen on a script and paints a busy background, so that a
    // pop-up that fails to restore what it covered shows.
    void start(const std::string& script, int height = 480)
    {
        gfx::reset_screen(height);
        gfx::screen().set_fonts(&font_set());
        screen::Options options;
        options.headless = true;
        options.script_text = script;
        std::string error;
        ASSERT_EQ(screen::open(gfx::screen(), options, error), 0) << error;
        reset_colours();
        mouse_init(bgi::getmaxx(), bgi::getmaxy(), 80, 30);
        bgi::setfillstyle(bgi::XHATCH_FILL, 12);
        bgi::bar(0, 0, bgi::getmaxx(), bgi::getmaxy());
        bgi::setcolor(15);
        for (int y = 0; y < bgi::getmaxy(); y += 37) bgi::line(0, y, bgi::getmaxx(), y + 20);
        before_ = pixels();
    }

    void TearDown() override { screen::close(); }

    static std::vector<uint8_t> pixels()
    {
        const gfx::Raster& r = gfx::screen();
        return {r.pixels(), r.pixels() + r.width() * r.height()};
    }

    // The screen as it was when the script started.
    bool screen_unchanged() const { return pixels() == before_; }

    std::vector<uint8_t> before_;
};
