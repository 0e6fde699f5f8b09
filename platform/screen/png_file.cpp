// PNG files: the surface written as an 8-bit palette PNG (the indexes as they
// are, the palette scaled from 6 to 8 bits), and pictures read from memory.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/safe_write.h"
#include "raster/raster.h"
#include "screen/screen.h"

namespace screen {

namespace {

// A failed write is told by the caller, not by libpng on stderr.
void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

// The part width x height at (x, y) of the surface into f; false when
// libpng gave up.
bool encode(const gfx::Raster& surface, int x, int y, int width, int height, FILE* f) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    const gfx::Palette palette = surface.getpalette();
    for (int i = 0; i < 16; ++i) {
        colours[i].red = static_cast<png_byte>(palette[i].r * 255 / 63);
        colours[i].green = static_cast<png_byte>(palette[i].g * 255 / 63);
        colours[i].blue = static_cast<png_byte>(palette[i].b * 255 / 63);
    }
    png_set_PLTE(png, info, colours, 16);
    png_write_info(png, info);
    for (int row = y; row < y + height; ++row)
        png_write_row(png, const_cast<png_bytep>(surface.pixels() + row * surface.width() + x));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

int save_png(const gfx::Raster& surface, const std::string& path, std::string& error) {
    return save_png(surface, 0, 0, surface.width(), surface.height(), path, error);
}

int save_png(const gfx::Raster& surface, int x, int y, int width, int height, const std::string& path,
             std::string& error) {
    if (x < 0 || y < 0 || width < 1 || height < 1 || x + width > surface.width() || y + height > surface.height()) {
        error = "cannot write " + path + ": the picture lies outside the screen";
        return -1;
    }
    // A picture that cannot be written whole leaves no file at the name.
    if (files::write_safely(path, [&](FILE* f) { return encode(surface, x, y, width, height, f); }) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return -1;
    }
    return 0;
}

int read_png_rgba(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!data || !png_image_begin_read_from_memory(&image, data, size)) return -1;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return -1;
    }
    rgba = std::move(pixels);
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return 0;
}

}  // namespace screen
