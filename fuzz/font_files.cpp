// The font readers over arbitrary file contents: the first byte picks the
// bitmap (PSF, possibly gzip) or the stroke (.jhf) reader.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fonts/fonts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int fd = memfd_create("font", 0);
    if (fd < 0) return 0;
    if (write(fd, data + 1, size - 1) == static_cast<ssize_t>(size - 1)) {
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        std::string error;
        if (data[0] & 1) {
            fonts::BitmapFont font;
            fonts::load_bitmap_font(path, font, error);
        } else {
            fonts::StrokeFont font;
            fonts::load_stroke_font(path, font, error);
        }
    }
    close(fd);
    return 0;
}
