// Hand check of the window backend: shows a test card, echoes typed keys
// into a field and marks clicks; prints each event on stdout. Esc ends it,
// so does a minute without input.
#include <cstdio>
#include <cstring>
#include <string>

#include "clock/clock.h"
#include "fonts/fonts.h"
#include "raster/raster.h"
#include "screen/screen.h"

namespace {

// The sixteen colour bars are 30 wide on a pitch of 37, the last from 575 to 605.
void draw_card(gfx::Raster& g) {
    g.cleardevice();
    for (int i = 0; i < 16; ++i) {
        g.setfillstyle(gfx::SOLID_FILL, i);
        g.bar(20 + i * 37, 400, 50 + i * 37, 450);
    }
    g.setcolor(15);
    g.rectangle(2, 2, g.getmaxx() - 2, g.getmaxy() - 2);
    g.settextstyle(gfx::TRIPLEX_FONT, gfx::HORIZ_DIR, 4);
    g.setcolor(14);
    g.outtextxy(20, 20, "Screen check");
    g.settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 4);
    g.setcolor(7);
    g.outtextxy(20, 60, "Type into the field, click anywhere, Esc ends.");
    // draw_field sets no text style and writes in the one left here, so the card has to be drawn
    // first.
    g.settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 1);
    g.setfillstyle(gfx::INTERLEAVE_FILL, 9);
    g.bar(20, 300, 300, 380);
}

void draw_field(gfx::Raster& g, const std::string& text) {
    // Filling the whole field wipes the previous text, so a shortened line leaves nothing behind.
    g.setfillstyle(gfx::SOLID_FILL, 10);
    g.bar(20, 100, 620, 130);
    g.setcolor(15);
    g.rectangle(20, 100, 620, 130);
    g.setcolor(0);
    // Centred on y 115, halfway between the field's edges at 100 and 130; the justification is put
    // back below for other text.
    g.settextjustify(gfx::LEFT_TEXT, gfx::CENTER_TEXT);
    g.outtextxy(30, 115, "Field: " + text);
    g.settextjustify(gfx::LEFT_TEXT, gfx::TOP_TEXT);
}

}  // namespace

int main(int argc, char** argv) {
    // set_fonts is given a pointer, so the fonts are static and outlive the drawing.
    static fonts::FontSet fonts;
    std::string error;
    if (fonts::load_fonts(fonts, error) != 0) {
        std::fprintf(stderr, "screen_check: %s\n", error.c_str());
        return 255;
    }
    gfx::Raster& g = gfx::screen();
    g.set_fonts(&fonts);
    screen::Options options;
    options.title = "screen check";
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--fullscreen") == 0) options.fullscreen = true;
    if (screen::open(g, options, error) != 0) {
        std::fprintf(stderr, "screen_check: %s\n", error.c_str());
        return 255;
    }
    draw_card(g);
    std::string typed;
    draw_field(g, typed);
    screen::mouse_show();
    int64_t last_input = clk::now_ms();
    // Only a click or a key restarts the minute; moving the mouse does not.
    while (clk::now_ms() - last_input < 60000) {
        screen::wait_input(1);
        int x, y;
        // Several presses of a button since the last round give one line and one circle, at the
        // position returned.
        for (int b = 0; b < 2; ++b)
            if (screen::mouse_presses(b, x, y)) {
                std::printf("click %s %d %d\n", b ? "right" : "left", x, y);
                screen::mouse_hide();
                g.setcolor(b ? 12 : 11);
                g.circle(x, y, 4);
                screen::mouse_show();
                last_input = clk::now_ms();
            }
        while (screen::key_pending()) {
            const int key = screen::read_key();
            std::printf("key %d\n", key);
            last_input = clk::now_ms();
            if (key == screen::KEY_ESC) {
                screen::close();
                return 0;
            }
            // Backspace in an empty field falls through to the range test and adds nothing, as its
            // code 8 is below 32. Codes from 256 up, such as 328 for Up, are no characters.
            if (key == screen::KEY_BACKSPACE && !typed.empty())
                typed.pop_back();
            else if (key >= 32 && key < 256)
                typed += static_cast<char>(key);
            draw_field(g, typed);
        }
        // Into a pipe or file stdout is buffered in blocks; the flush shows the events as they
        // happen.
        std::fflush(stdout);
    }
    screen::close();
    return 0;
}
