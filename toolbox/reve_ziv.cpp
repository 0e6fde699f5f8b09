// REVE.ZIV's exported image header and entry.
#include "driver.h"

#define REVE_EXPORT __attribute__((visibility("default")))

extern "C" {

REVE_EXPORT unsigned char reve_image[tool_header_size] = {
    0xEB, 0x33, 0x90, 0x90,  // jump to the entry at 53; two fillers
    'T', 'E', 'L', 'V', 'O', 'R', 'A', ' ', 'Q', 'R', 'S', ' ', '6', '0', '4', ' ', 'V', '3', '0', ' ', 'b', 'y',
    ' ', ' ', '<', 'Z', 'N', '>', ' ', ' ',
    0, 0,        // code paragraph
    0, 0,        // stack paragraph
    0xFE, 0x01,  // stack top, 510
};

REVE_EXPORT void reve_entry(par_block_t* block);

} // extern "C"

namespace {

Driver& driver()
{
    static Driver instance(open_serial_line, reve_image);
    return instance;
}

} // namespace

extern "C" void reve_entry(par_block_t* block)
{
    driver().entry(block);
}
