// What tests and the fuzzer may look at in a driver's state, and no more.
#pragma once

#include "driver.h"

#include <optional>

struct DriverProbe {
    // The reply time-out in ticks the next request arms.
    static std::uint16_t timeout_ticks(const Driver& d) { return d.timeout_ticks; }
    // The flag word a ring sets, or null.
    static const std::uint16_t* ring_flag(const Driver& d) { return d.ring_flag_ptr; }
    // The CPU code of the system parameters the driver holds, if it holds any.
    static std::optional<std::uint16_t> cpu_code(const Driver& d)
    {
        if (!d.syspar_valid)
            return std::nullopt;
        return d.cpu_code;
    }
};
