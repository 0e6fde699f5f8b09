// The driver file's signature reader on arbitrary bytes, as a file put where
// REVE.ZIV belongs may hold them: an answer, and nothing read outside them.
#include <cstddef>
#include <cstdint>

#include "tool_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tool_image_signed(data, size);
    return 0;
}
