// libFuzzer target: arbitrary bytes as an FLL, FCL or FIS controller for
// fpl import. The first byte chooses the format (its value modulo 3) and
// whether Mamdani outputs become singletons (bit 2). An import either
// refuses with a reason or gives a defined project that holds within its
// tables with ordered ranges, runs, and reads back from its FPL text.
#include <cstdint>
#include <string>

#include "import.h"
#include "project_checks.h"

namespace {

fuzzy_project project;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const controller_format format = data[0] % 3 == 0   ? controller_format::fll
                                     : data[0] % 3 == 1 ? controller_format::fcl
                                                        : controller_format::fis;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const import_result r = import_controller(text, format, import_options{(data[0] & 4) != 0, "fuzz"}, project);
    if (!r.ok) {
        require(!r.refusal.reason.empty());
        return 0;
    }
    require(project.useinp >= 1 && project.useout >= 1);
    check_tables(project);
    check_ranges(project);
    use_project(project);
    return 0;
}
