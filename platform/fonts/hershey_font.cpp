// Hershey stroke fonts (.jhf): one glyph per record, code 32 onwards in file
// order. A record is a 5-digit number, a 3-digit count of coordinate pairs
// (the first pair being the left and right bearing), then the pairs as
// characters offset from 'R'; " R" lifts the pen. Long records continue on
// the next line.
#include "fonts/fonts.h"

#include <cstdlib>
#include <fstream>

namespace fonts {
namespace {

bool next_line(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// Reads one record into glyph; false on a malformed one. eof is set when no
// record is left (blank lines are skipped).
bool parse_record(std::istream& in, StrokeGlyph& glyph, bool& eof) {
    std::string line;
    do {
        if (!next_line(in, line)) {
            eof = true;
            return true;
        }
    } while (line.find_first_not_of(" \t") == std::string::npos);
    if (line.size() < 10) return false;
    const int pairs = std::atoi(line.substr(5, 3).c_str());
    if (pairs < 1) return false;
    std::string coords = line.substr(8);
    while (coords.size() < static_cast<size_t>(pairs) * 2) {
        std::string more;
        if (!next_line(in, more)) return false;
        coords += more;
    }
    glyph = StrokeGlyph{};
    glyph.left = coords[0] - 'R';
    glyph.right = coords[1] - 'R';
    std::vector<StrokePoint> poly;
    for (int p = 1; p < pairs; ++p) {
        const char cx = coords[2 * p], cy = coords[2 * p + 1];
        if (cx == ' ' && cy == 'R') {
            if (!poly.empty()) glyph.polylines.push_back(std::move(poly));
            poly.clear();
            continue;
        }
        poly.push_back({static_cast<int8_t>(cx - 'R'), static_cast<int8_t>(cy - 'R')});
    }
    if (!poly.empty()) glyph.polylines.push_back(std::move(poly));
    return true;
}

}  // namespace

int load_stroke_font(const std::string& path, StrokeFont& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read font " + path;
        return -1;
    }
    StrokeFont font;
    int code = 32;
    for (;;) {
        StrokeGlyph glyph;
        bool eof = false;
        if (!parse_record(in, glyph, eof)) {
            error = "bad glyph record " + std::to_string(code - 31) + " in " + path;
            return -1;
        }
        if (eof) break;
        if (code < 256) font.glyphs[code] = std::move(glyph);
        ++code;
    }
    if (code < 127) {
        error = "too few glyphs in " + path;
        return -1;
    }
    out = std::move(font);
    return 0;
}

}  // namespace fonts
