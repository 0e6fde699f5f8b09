// The headless event script reader: any text gives a script or a line error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<screen::ScriptStep> steps;
    std::string error;
    const int rc = screen::parse_script(std::string(reinterpret_cast<const char*>(data), size), steps, error);
    if (rc != 0 && (error.rfind("line ", 0) != 0 || !steps.empty())) __builtin_trap();
    return 0;
}
