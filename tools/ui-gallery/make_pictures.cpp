// Draws the workbench's two built-in pictures and writes them as PCX files:
//   ui-pictures TITLE.pcx LOGO.pcx
// The pictures were made with this once and live in assets/pictures.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cli/checked_output.h"
#include "cli/command_line.h"
#include "files/safe_write.h"

#include "fonts/fonts.h"
#include "pcx_writer.h"
#include "raster/raster.h"

namespace {

// Palette indexes as the title screen shows them.
enum : int {
    bg = 0, blue = 1, green = 2, cyan = 3, navy = 4, brown = 6, grey = 7, dark = 8,
    sky = 9, slate = 10, purple = 11, salmon = 12, black = 13, yellow = 14, white = 15
};

void box(gfx::Raster& r, int l, int t, int rt, int b, int fill, int frame)
{
    r.setfillstyle(gfx::SOLID_FILL, fill);
    r.bar(l, t, rt, b);
    r.setcolor(frame);
    r.rectangle(l, t, rt, b);
}

// A trapezoid from a to a + 3 * step / 2 between the rows bottom and top.
void trapezoid(gfx::Raster& r, int a, int step, int top, int bottom, int colour)
{
    const gfx::Point pts[4] = {{a, bottom}, {a + step / 2, top}, {a + step, top}, {a + step + step / 2, bottom}};
    r.setcolor(colour);
    for (int i = 0; i < 3; ++i) r.line(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
}

// A membership-function chart: three trapezoids over an axis.
void chart(gfx::Raster& r, int l, int t, int w, int h, int step)
{
    const int y0 = t + h, x0 = l;
    r.setcolor(white);
    r.line(x0, y0, x0 + w, y0);
    r.line(x0, y0, x0, t);
    for (int i = 0; i <= 6; ++i) r.line(x0 + i * w / 6, y0, x0 + i * w / 6, y0 + 2);
    const int colours[3] = {sky, yellow, salmon};
    for (int k = 0; k < 3; ++k) trapezoid(r, x0 + k * step, step, t + 4, y0, colours[k]);
}

void draw_title(gfx::Raster& r)
{
    r.setfillstyle(gfx::SOLID_FILL, bg);
    r.bar(0, 0, 415, 298);

    // The name, with a shadow.
    r.settextstyle(gfx::TRIPLEX_FONT, gfx::HORIZ_DIR, gfx::USER_CHAR_SIZE);
    r.setusercharsize(2, 1, 2, 1);
    r.settextjustify(gfx::CENTER_TEXT, gfx::TOP_TEXT);
    r.setcolor(black);
    r.outtextxy(211, 10, "KORVALIN");
    r.setcolor(sky);
    r.outtextxy(208, 7, "KORVALIN");
    r.settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 4);
    r.setcolor(white);
    r.outtextxy(208, 62, "F U Z Z Y   W O R K B E N C H");
    r.setcolor(black);
    r.line(40, 78, 376, 78);

    // The workstation: a monitor showing membership functions.
    box(r, 10, 92, 200, 222, grey, black);
    box(r, 20, 102, 190, 200, black, dark);
    chart(r, 30, 112, 150, 70, 40);
    r.setcolor(green);
    r.line(30, 196, 60, 190);
    r.line(60, 190, 100, 192);
    r.line(100, 192, 180, 186);
    r.setfillstyle(gfx::SOLID_FILL, green);
    r.bar(176, 208, 184, 212);
    box(r, 85, 223, 125, 240, dark, black);
    box(r, 45, 241, 165, 250, grey, black);
    // Keyboard.
    box(r, 20, 262, 190, 290, grey, black);
    r.setcolor(dark);
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 14; ++k) r.rectangle(26 + k * 11, 266 + row * 8, 33 + k * 11, 271 + row * 8);

    // The controller: a rack of modules with status lamps.
    box(r, 236, 96, 404, 200, dark, black);
    box(r, 240, 100, 400, 108, grey, black);
    const int lamp[6] = {green, yellow, green, salmon, green, sky};
    for (int m = 0; m < 6; ++m) {
        const int l = 244 + m * 26;
        box(r, l, 112, l + 22, 194, m == 0 ? navy : slate, black);
        for (int k = 0; k < 4; ++k) {
            r.setfillstyle(gfx::SOLID_FILL, (k + m) % 3 == 0 ? lamp[m] : dark);
            r.bar(l + 4, 118 + k * 10, l + 8, 122 + k * 10);
            r.setcolor(grey);
            r.line(l + 11, 120 + k * 10, l + 18, 120 + k * 10);
        }
        box(r, l + 5, 164, l + 17, 188, grey, black);
    }
    // The programming cable from the rack to the workstation.
    r.setcolor(black);
    r.setlinestyle(gfx::SOLID_LINE, 0, gfx::THICK_WIDTH);
    r.line(257, 200, 257, 214);
    r.line(257, 214, 201, 214);
    r.setlinestyle(gfx::SOLID_LINE, 0, gfx::NORM_WIDTH);
    r.setcolor(yellow);
    r.line(257, 201, 257, 213);
    r.line(256, 214, 202, 214);
}

void draw_logo(gfx::Raster& r)
{
    r.setfillstyle(gfx::SOLID_FILL, bg);
    r.bar(0, 0, 143, 71);
    box(r, 1, 1, 142, 70, black, white);
    // Three overlapping fuzzy sets.
    const int colours[3] = {sky, yellow, salmon};
    for (int k = 0; k < 3; ++k) trapezoid(r, 16 + k * 30, 36, 8, 34, colours[k]);
    r.setcolor(white);
    r.line(10, 35, 133, 35);
    r.settextstyle(gfx::TRIPLEX_FONT, gfx::HORIZ_DIR, gfx::USER_CHAR_SIZE);
    r.setusercharsize(2, 3, 2, 3);
    r.settextjustify(gfx::CENTER_TEXT, gfx::TOP_TEXT);
    r.setcolor(sky);
    r.outtextxy(72, 42, "KORVALIN");
    r.settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 1);
    r.setcolor(white);
    r.outtextxy(72, 60, "fuzzy workbench");
}

}  // namespace

int main(int argc, char** argv)
{
    const char usage[] = "usage: ui-pictures TITLE.pcx LOGO.pcx\n       ui-pictures -h | --help | --version\n";
    cli::check_output_from_start();
    cli::CommandLine line;
    std::string error;
    if (!cli::parse(argc, argv, {}, line, error))
        return cli::bad_usage("ui-pictures", error, usage);
    if (line.help || line.version)
        return cli::help_or_version("ui-pictures", line.help, usage);
    if (line.operands.size() != 2)
        return cli::bad_usage("ui-pictures", "TITLE.pcx and LOGO.pcx, please", usage);
    fonts::FontSet fonts;
    if (fonts::load_fonts(fonts, error) != 0) {
        std::fprintf(stderr, "ui-pictures: %s\n", error.c_str());
        return 1;
    }
    gfx::Raster r(480);
    r.set_fonts(&fonts);
    draw_title(r);
    const std::vector<uint8_t> title = pcx_encode(r, 0, 0, 416, 299);
    draw_logo(r);
    const std::vector<uint8_t> logo = pcx_encode(r, 0, 0, 144, 72);
    for (const auto& [path, bytes] : {std::pair{line.operands[0], &title}, std::pair{line.operands[1], &logo}})
        if (files::write_safely(path, std::string(bytes->begin(), bytes->end())) != 0) {
            std::fprintf(stderr, "ui-pictures: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
            return 1;
        }
    return 0;
}
