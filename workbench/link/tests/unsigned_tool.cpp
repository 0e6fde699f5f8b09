// A shared object that is no driver: it exports the driver's names without
// its signature, and its initialisation leaves a mark in the environment,
// which shows whether it was ever loaded.
#include <cstdlib>

namespace {

__attribute__((constructor)) void leave_mark()
{
    setenv("KORV_UNSIGNED_TOOL_RAN", "1", 1);
}

} // namespace

extern "C" {
__attribute__((visibility("default"))) unsigned char reve_image[53] = {0xEB, 0x33, 0x90, 0x90};
__attribute__((visibility("default"))) void reve_entry(void*) {}
}
