/*
 * Unpacks PCX pictures of one to four one-bit planes into one byte per pixel and draws them on the
 * screen. ShowPCX calls pcx_decode, which first has pcx_header check the data and fill in the
 * sizes that the buffer and the loops depend on. Rows in the buffer are bytes_per_line * 8 pixels
 * apart, which may be more than the picture's width.
 */
#include "pcx.h"

#include <cstdlib>
#include <new>

#include "raster/raster.h"

namespace {

int word_at(const uint8_t* p) { return p[0] | (p[1] << 8); }

constexpr size_t header_size = 128;

}  // namespace

bool pcx_header(const uint8_t* data, size_t size, pcx_info* info)
{
    if (data == nullptr || size < header_size) return false;
    if (data[0] != 0x0A || data[2] != 1 || data[3] != 1) return false;
    const int xmin = word_at(data + 4), ymin = word_at(data + 6);
    const int xmax = word_at(data + 8), ymax = word_at(data + 10);
    const int planes = data[65];
    const int bpl = word_at(data + 66);
    if (xmax < xmin || ymax < ymin || planes < 1 || planes > 4) return false;
    // Both corners belong to the picture: 0..639 is 640 wide and needs at least 80 bytes per line.
    const int width = xmax - xmin + 1;
    if (bpl * 8 < width) return false;
    info->width = width;
    info->height = ymax - ymin + 1;
    info->planes = planes;
    info->bytes_per_line = bpl;
    return true;
}

// Data that ends early still counts as success; the pixels not reached stay 0. Only a refused
// header gives false.
bool pcx_decode(const uint8_t* data, size_t size, pcx_info* info, std::vector<uint8_t>* pixels)
{
    if (!pcx_header(data, size, info)) return false;
    const int stride = info->bytes_per_line * 8;
    pixels->assign(static_cast<size_t>(stride) * info->height, 0);
    const uint8_t* in = data + header_size;
    const uint8_t* const stop = data + size;
    // A run may carry over from one plane line into the next.
    int run = 0;
    uint8_t value = 0;
    for (int row = 0; row < info->height; ++row) {
        uint8_t* line = pixels->data() + static_cast<size_t>(row) * stride;
        for (int plane = 0; plane < info->planes; ++plane) {
            for (int col = 0; col < info->bytes_per_line; ++col) {
                if (run == 0) {
                    if (in >= stop) return true;
                    value = *in++;
                    run = 1;
                    // Two set top bits mark a run with its length in the low six: C5 FF stands for
                    // five bytes of FF.
                    if ((value & 0xC0) == 0xC0) {
                        run = value & 0x3F;
                        if (in >= stop) return true;
                        value = *in++;
                        if (run == 0) {  // an empty run carries no pixels
                            // Cancels the loop's ++col, so the same column still gets its byte.
                            --col;
                            continue;
                        }
                    }
                }
                --run;
                // The highest bit is the leftmost pixel. Each plane adds its own bit, so a pixel
                // set in planes 0 and 2 becomes 5; this needs the buffer to start at zero.
                for (int bit = 0; bit < 8; ++bit)
                    if (value & (0x80 >> bit)) line[col * 8 + bit] |= static_cast<uint8_t>(1 << plane);
            }
        }
    }
    return true;
}

int ShowPCX([[maybe_unused]] int driver, int x, int y, const uint8_t* pcx, size_t size)
{
    pcx_info info;
    std::vector<uint8_t> pixels;
    try {
        if (!pcx_decode(pcx, size, &info, &pixels)) return 0;
    } catch (const std::bad_alloc&) {
        std::exit(255);  // as when a pop-up cannot save the screen
    }
    gfx::Raster& s = gfx::screen();
    // Planes go to whole bytes of the screen, as on a planar display.
    const int left = x & ~7;
    const int stride = info.bytes_per_line * 8;
    // The colour bits the picture has no plane for stay as they are on the screen: three planes
    // give keep = 8, four give 0.
    const int keep = 0x0F & ~((1 << info.planes) - 1);
    const int rows = info.height < s.height() - y ? info.height : s.height() - y;
    for (int row = 0; row < rows; ++row) {
        const uint8_t* line = pixels.data() + static_cast<size_t>(row) * stride;
        // Runs over the whole stride, so padding pixels past the picture's width are drawn too.
        for (int col = 0; col < stride && left + col < s.width(); ++col) {
            const int px = left + col, py = y + row;
            if (px < 0 || py < 0) continue;
            const int old = keep ? s.getpixel(px, py) & keep : 0;
            s.putpixel(px, py, old | line[col]);
        }
    }
    return info.planes;
}
