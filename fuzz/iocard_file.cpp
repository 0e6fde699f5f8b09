// The I/O card configuration reader on arbitrary bytes.
#include "hardware.h"
#include "robot_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = WriteInput(".cfg", data, size);
    LoadIOData(path.c_str());
    return 0;
}
