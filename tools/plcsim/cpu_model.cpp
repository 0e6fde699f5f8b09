#include "cpu_model.h"

const std::vector<CpuModel>& cpu_models()
{
    //                       code  mode  word  incl  long  state  len byte zero  ident words filler bytes
    static const std::vector<CpuModel> table = {
        {0x0001, 0x08, false, true, false, 0xEA0C, 2, 0, false, true, false, 0xFF, false},
        {0x0004, 0x08, false, true, false, 0xEA0C, 2, 0, false, true, false, 0xFF, false},
        {0x0005, 0x14, false, true, false, 0xEA0C, 2, 0, false, false, false, 0xFF, false},
        {0x00FF, 0x08, false, true, false, 0xEA0C, 2, 0, false, false, false, 0xFF, false},
        // Reached with byte-mode framing but word addresses for its blocks.
        {0x0217, 0x08, true, false, true, 0xEA0C, 2, 0, true, false, false, 0xFF, true},
        {0x0227, 0x10, true, false, true, 0xEA06, 2, 0, true, false, true, 0xFF, false},
        {0x01FF, 0x10, true, false, true, 0xEA06, 2, 0, false, false, true, 0xFF, false},
        {0x02FF, 0x10, true, false, true, 0xEA06, 2, 0, false, false, true, 0xFF, false},
        {0x02B7, 0x10, true, true, true, 0xEA06, 2, 0, true, false, true, 0xFF, false},
        {0x0206, 0x10, true, false, true, 0xEA06, 2, 0, false, false, true, 0x00, false},
        {0x0208, 0x14, true, true, true, 0xEF00, 16, 15, false, false, true, 0xFF, false},
    };
    return table;
}

const CpuModel* find_cpu(std::uint16_t code)
{
    for (const CpuModel& c : cpu_models())
        if (c.code == code)
            return &c;
    return nullptr;
}

std::uint32_t read_units(const CpuModel& c, std::uint32_t start, std::uint32_t end)
{
    if (c.end_inclusive)
        return end >= start ? end - start + 1 : 0;
    // An end equal to the start still names the unit at the start.
    if (end == start)
        return 1;
    return end > start ? end - start : 0;
}
