// The archive service's replay file reader on arbitrary text: a bad file is
// refused with a reason, a good one hands out rows without overrunning them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "archive_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    replay_data replay;
    std::string error;
    if (parse_replay(std::string(reinterpret_cast<const char*>(data), size), replay, error) == 0) {
        float values[10];
        std::size_t next = 0;
        for (int i = 0; i < 3; ++i) replay.take(next, values, 10);
    }
    return 0;
}
