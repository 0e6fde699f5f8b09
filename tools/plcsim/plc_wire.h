// What both the protocol's dialogue and its answers use: the control
// characters, the function bytes, the closing codes and the character helpers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plc_wire {

inline constexpr std::uint8_t STX = 0x02, ETX = 0x03, EOT = 0x04, ACK = 0x06, DLE = 0x10, NAK = 0x15,
                       CR = 0x0D, LF = 0x0A;
// The function byte that names each request.
enum FunctionByte : std::uint8_t {
    fn_memory_write = 0x03,
    fn_memory_read = 0x04,
    fn_block_write = 0x05,
    fn_block_read = 0x06,
    fn_compress = 0x07,
    fn_block_overwrite = 0x08,
    fn_block_delete = 0x09,
    fn_control_telegram = 0x14,
    fn_system_parameters = 0x18,
    fn_block_info = 0x1A,
    fn_block_directory = 0x1B,
    fn_dial = 0x7F,
    fn_start_job = 0x80,
    fn_end_job = 0x81,
};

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
