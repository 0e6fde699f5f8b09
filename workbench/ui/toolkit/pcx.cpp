#include "pcx.h"

#include <algorithm>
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
    const int width = xmax - xmin + 1;
    if (bpl * 8 < width) return false;
    info->width = width;
    info->height = ymax - ymin + 1;
    info->planes = planes;
    info->bytes_per_line = bpl;
    return true;
}

namespace {

// Decodes one row after the other; a run may carry over from one plane line
// into the next.
class row_reader {
public:
    row_reader(const uint8_t* data, size_t size, const pcx_info& info)
        : in_(data + header_size), stop_(data + size), info_(info) {}

    // Ors the row's planes into line (bytes_per_line * 8 pixels, cleared by
    // the caller); false once the data has run out.
    bool next(uint8_t* line)
    {
        for (int plane = 0; plane < info_.planes; ++plane) {
            for (int col = 0; col < info_.bytes_per_line;) {
                if (run_ == 0 && !refill()) return false;
                if (run_ == 0) continue;  // an empty run carries no pixels
                --run_;
                for (int bit = 0; bit < 8; ++bit)
                    if (value_ & (0x80 >> bit)) line[col * 8 + bit] |= static_cast<uint8_t>(1 << plane);
                ++col;
            }
        }
        return true;
    }

private:
    bool refill()
    {
        if (in_ >= stop_) return false;
        value_ = *in_++;
        run_ = 1;
        if ((value_ & 0xC0) == 0xC0) {
            run_ = value_ & 0x3F;
            if (in_ >= stop_) return false;
            value_ = *in_++;
        }
        return true;
    }

    const uint8_t* in_;
    const uint8_t* const stop_;
    const pcx_info& info_;
    int run_ = 0;
    uint8_t value_ = 0;
};

}  // namespace

bool pcx_decode(const uint8_t* data, size_t size, pcx_info* info, std::vector<uint8_t>* pixels)
{
    if (!pcx_header(data, size, info)) return false;
    const size_t stride = static_cast<size_t>(info->bytes_per_line) * 8;
    pixels->assign(stride * info->height, 0);
    row_reader rows(data, size, *info);
    for (int row = 0; row < info->height && rows.next(pixels->data() + row * stride); ++row) {
    }
    return true;
}

int ShowPCX([[maybe_unused]] int driver, int x, int y, const uint8_t* pcx, size_t size)
{
    pcx_info info;
    if (!pcx_header(pcx, size, &info)) return 0;
    gfx::Raster& s = gfx::screen();
    const int stride = info.bytes_per_line * 8;
    std::vector<uint8_t> line;
    try {
        line.resize(stride);
    } catch (const std::bad_alloc&) {
        std::exit(255);  // as when a pop-up cannot save the screen
    }
    // Planes go to whole bytes of the screen, as on a planar display.
    const int left = x & ~7;
    const int keep = 0x0F & ~((1 << info.planes) - 1);
    const int rows = info.height < s.height() - y ? info.height : s.height() - y;
    row_reader reader(pcx, size, info);
    for (int row = 0; row < rows; ++row) {
        std::fill(line.begin(), line.end(), 0);
        const bool complete = reader.next(line.data());
        const int py = y + row;
        for (int col = 0; col < stride && left + col < s.width(); ++col) {
            const int px = left + col;
            if (px < 0 || py < 0) continue;
            const int old = keep ? s.getpixel(px, py) & keep : 0;
            s.putpixel(px, py, old | line[col]);
        }
        if (!complete) break;
    }
    return info.planes;
}
