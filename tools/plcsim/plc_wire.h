// What both the protocol's dialogue and its answers use: the control
// characters, the closing codes and the character helpers.
#pragma once

#include "function_bytes.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plc_wire {

inline constexpr std::uint8_t STX = 0x02, ETX = 0x03, EOT = 0x04, ACK = 0x06, DLE = 0x10, NAK = 0x15,
                       CR = 0x0D, LF = 0x0A;
inline constexpr std::uint8_t code_end = 0x12, error_no_block = 0x14, junk_char = 0x55;

inline std::string hex(std::uint8_t c)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", c);
    return buf;
}

inline void append_doubled(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& data)
{
    for (std::uint8_t b : data) {
        out.push_back(b);
        if (b == DLE)
            out.push_back(DLE);
    }
}

// Codes other than these end the dialogue with an error and a second closing.
inline bool is_error_code(std::uint8_t code)
{
    switch (code) {
    case 0x00: case 0x09: case 0x10: case 0x11: case 0x12: case 0x16: return false;
    default: return true;
    }
}

} // namespace plc_wire
