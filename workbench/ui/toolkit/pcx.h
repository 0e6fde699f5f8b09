// Run-length PCX pictures (1 bit per pixel in up to 4 colour planes) and the
// two pictures built into the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct pcx_info {
    int width = 0, height = 0;
    int planes = 0;
    int bytes_per_line = 0;
};

// Reads the 128-byte header; false unless it describes a run-length picture
// of 1 bit per pixel in 1..4 planes that this decoder can draw.
bool pcx_header(const uint8_t* data, size_t size, pcx_info* info);

// Decodes all rows into palette indexes, row by row (the whole picture at
// once, for tools and checks; ShowPCX needs one row at a time), each row
// bytes_per_line * 8 pixels wide (as the planes are stored); plane p gives
// bit p. Rows missing from a cut-off file are left 0. False on a bad header.
bool pcx_decode(const uint8_t* data, size_t size, pcx_info* info, std::vector<uint8_t>* pixels);

// Draws the picture with its top-left at byte column x/8, row y, clipped to
// the screen; planes the picture lacks keep the screen's bits. Returns the
// number of colour planes, 0 for data that is no such picture. The screen
// is always a 16-colour surface, so the driver number does not change the
// decoding.
int ShowPCX(int driver, int x, int y, const uint8_t* pcx, size_t size);

// The title picture (416 x 299) and the logo (144 x 72).
extern const uint8_t PCX_Daten[];
extern const size_t PCX_Size;
extern const uint8_t Korvalin[];
extern const size_t Korvalin_Size;
