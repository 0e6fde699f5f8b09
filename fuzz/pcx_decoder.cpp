// The PCX decoder on arbitrary bytes: decoding and drawing must stay inside
// their buffers and the screen.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pcx_info info;
    std::vector<uint8_t> pixels;
    ShowPCX(9, static_cast<int>(size % 640) - 100, static_cast<int>(size % 480) - 100, data, size);
    // Decoding a whole picture of more than a few screens is not worth the time per input.
    if (pcx_header(data, size, &info) && static_cast<size_t>(info.bytes_per_line) * info.height <= (1u << 20))
        pcx_decode(data, size, &info, &pixels);
    return 0;
}
