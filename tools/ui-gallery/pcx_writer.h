// Writes part of a raster surface as a 4-plane run-length PCX picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gfx {
class Raster;
}

// The rectangle left, top (width x height pixels, width a multiple of 8) as
// a version 5 PCX file with the surface's palette in the header.
std::vector<uint8_t> pcx_encode(const gfx::Raster& surface, int left, int top, int width, int height);
