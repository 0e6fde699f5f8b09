#include "surface.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cli/numbers.h"
#include "colours.h"
#include "fonts/fonts.h"
#include "main_screen.h"
#include "raster/raster.h"
#include "screen/screen.h"
#include "surface_map.h"

namespace {

// One side of a picture size: digits only, a number of lo..hi.
bool size_side(const std::string& text, long lo, long hi, long& value)
{
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::strtol(text.c_str(), nullptr, 10);
    return value >= lo && value <= hi;
}

bool picture_size(const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find('x');
    long w = 0, h = 0;
    if (x == std::string::npos || !size_side(text.substr(0, x), SURFACE_PNG_MIN_W, SURFACE_PNG_MAX_W, w) ||
        !size_side(text.substr(x + 1), SURFACE_PNG_MIN_H, SURFACE_PNG_MAX_H, h))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// The index of name among count names of a table, cut to a variable name's
// length first as the reader does; -1 when it is not there.
int find_variable(const std::string& name, const char (*names)[VAR_NAME_LEN + 1], int count)
{
    const std::string cut = name.substr(0, VAR_NAME_LEN);
    for (int i = 0; i < count; ++i)
        if (cut == names[i]) return i;
    return -1;
}

bool find_input(const std::string& name, const fuzzy_project& p, int& index, std::string& error)
{
    index = find_variable(name, p.eing_name, p.useinp);
    if (index < 0) error = "no input named \"" + name + "\"";
    return index >= 0;
}

void print_number(std::FILE* out, float value)
{
    std::fprintf(out, "%.9g", static_cast<double>(value));
}

}  // namespace

bool surface_options(const cli::CommandLine& line, SurfacePlan& plan, std::string& error)
{
    long steps = SURFACE_STEPS_DEFAULT;
    for (const cli::Given& g : line.options) {
        if (g.name == "steps" && !cli::integer(g, SURFACE_STEPS_MIN, SURFACE_STEPS_MAX, steps, error)) return false;
        if (g.name == "size" && !picture_size(g.value, plan.width, plan.height)) {
            error = "option --size: \"" + g.value + "\" is not WxH of 200x150..640x480";
            return false;
        }
    }
    plan.csv = line.has("csv");
    plan.png = line.value("png");
    if (plan.csv == line.has("png")) {
        error = plan.csv ? "give --csv or --png, not both" : "give --csv or --png FILE";
        return false;
    }
    if (!plan.csv && line.has("steps")) {
        error = "option --steps is for --csv: the picture has a point a pixel";
        return false;
    }
    if (plan.csv && line.has("size")) {
        error = "option --size is for --png";
        return false;
    }
    plan.axes.nx = plan.axes.ny = static_cast<int>(steps);
    return true;
}

bool surface_names(const cli::CommandLine& line, const fuzzy_project& p, SurfacePlan& plan, std::string& error)
{
    surface_axes& a = plan.axes;
    const std::string& output = line.operands[2];
    a.output = find_variable(output, p.ausg_name, p.useout);
    if (a.output < 0) {
        error = "no output named \"" + output + "\"";
        return false;
    }
    if (!find_input(line.operands[3], p, a.xin, error) || !find_input(line.operands[4], p, a.yin, error))
        return false;
    if (a.xin == a.yin) {
        error = "the input " + std::string(p.eing_name[a.xin]) + " is on both axes";
        return false;
    }
    bool given[MAX_INPUTS] = {};
    for (int k = 0; k < p.useinp; ++k) plan.inputs[k] = (p.gri[k][0] + p.gri[k][1]) / 2;
    for (const cli::Given& g : line.options) {
        if (g.name != "at") continue;
        const std::string& at = g.value;
        const std::size_t eq = at.find('=');
        float value = 0;
        if (eq == std::string::npos || !cli::whole_number(at.substr(eq + 1), value)) {
            error = "option --at: \"" + at + "\" is not INPUT=VALUE with a number";
            return false;
        }
        int k = 0;
        if (!find_input(at.substr(0, eq), p, k, error)) return false;
        if (k == a.xin || k == a.yin || given[k]) {
            error = "option --at names the input " + std::string(p.eing_name[k]) +
                    (given[k] ? " twice" : ", which is on an axis");
            return false;
        }
        given[k] = true;
        plan.inputs[k] = value;
    }
    return true;
}

int surface_csv(std::FILE* out, const SurfacePlan& plan, const fuzzy_project& p)
{
    const surface_axes& a = plan.axes;
    std::vector<float> values(static_cast<std::size_t>(a.nx) * a.ny);
    surface_eval(a, plan.inputs, values.data(), p);
    std::fprintf(out, "%s,%s,%s\n", p.eing_name[a.xin], p.eing_name[a.yin], p.ausg_name[a.output]);
    for (int ix = 0; ix < a.nx; ++ix) {
        const float x = surface_coord(p.gri[a.xin][0], p.gri[a.xin][1], ix, a.nx);
        for (int iy = 0; iy < a.ny; ++iy) {
            print_number(out, x);
            std::fputc(',', out);
            print_number(out, surface_coord(p.gri[a.yin][0], p.gri[a.yin][1], iy, a.ny));
            std::fputc(',', out);
            const float v = values[iy * a.nx + ix];
            if (!std::isnan(v)) print_number(out, v);
            std::fputc('\n', out);
        }
    }
    return std::fflush(out) != 0 || std::ferror(out) ? 1 : 0;
}

int surface_png(const SurfacePlan& plan, std::string& error)
{
    static fonts::FontSet set;
    if (fonts::load_fonts(set, error) != 0) return 1;
    gfx::reset_screen(480);
    gfx::Raster& surface = gfx::screen();
    surface.set_fonts(&set);
    reset_colours();
    standard_farben(VGA, false);
    surface.cleardevice();
    // The panel's frame and shadow stand one pixel outside it.
    const graph_rect panel{1, 1, static_cast<int16_t>(plan.width - 2), static_cast<int16_t>(plan.height - 2)};
    karte_zeichnen(panel, plan.axes.output, plan.axes.xin, plan.axes.yin, plan.inputs);
    return screen::save_png(surface, 0, 0, plan.width, plan.height, plan.png, error) ? 1 : 0;
}
