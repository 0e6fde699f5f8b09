#include "pcx_writer.h"

#include "raster/raster.h"

namespace {

void put_word(std::vector<uint8_t>& out, size_t at, int v)
{
    out[at] = static_cast<uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// Runs of up to 63 equal bytes; a single byte with both top bits set needs a run of 1.
void put_run(std::vector<uint8_t>& out, uint8_t value, int count)
{
    if (count == 1 && (value & 0xC0) != 0xC0) {
        out.push_back(value);
        return;
    }
    out.push_back(static_cast<uint8_t>(0xC0 | count));
    out.push_back(value);
}

}  // namespace

std::vector<uint8_t> pcx_encode(const gfx::Raster& surface, int left, int top, int width, int height)
{
    const int bpl = width / 8;
    std::vector<uint8_t> out(128, 0);
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = 1;
    put_word(out, 8, width - 1);
    put_word(out, 10, height - 1);
    put_word(out, 12, 72);
    put_word(out, 14, 72);
    const gfx::Palette pal = surface.getpalette();
    for (int i = 0; i < 16; ++i) {
        out[16 + 3 * i] = static_cast<uint8_t>(pal[i].r * 255 / 63);
        out[17 + 3 * i] = static_cast<uint8_t>(pal[i].g * 255 / 63);
        out[18 + 3 * i] = static_cast<uint8_t>(pal[i].b * 255 / 63);
    }
    out[65] = 4;
    put_word(out, 66, bpl);
    put_word(out, 68, 1);

    const uint8_t* pixels = surface.pixels();
    for (int row = 0; row < height; ++row) {
        // Runs stop at the end of each plane line, so every line decodes alone.
        for (int plane = 0; plane < 4; ++plane) {
            std::vector<uint8_t> line(bpl, 0);
            for (int col = 0; col < width; ++col) {
                const int index = pixels[(top + row) * surface.width() + left + col];
                if (index & (1 << plane)) line[col / 8] |= static_cast<uint8_t>(0x80 >> (col % 8));
            }
            for (int i = 0; i < bpl;) {
                int n = 1;
                while (i + n < bpl && n < 63 && line[i + n] == line[i]) ++n;
                put_run(out, line[i], n);
                i += n;
            }
        }
    }
    return out;
}
