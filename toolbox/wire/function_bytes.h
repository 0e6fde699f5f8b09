// The function bytes of the PLC's programming-port protocol: the byte after
// the opening handshake that names the request. The driver sends them, the
// simulated PLC answers them.
#pragma once

#include <cstdint>

enum FunctionByte : std::uint8_t {
    fc_memory_write = 0x03,
    fc_memory_read = 0x04,
    fc_block_write = 0x05,
    fc_block_read = 0x06,
    fc_compress = 0x07,
    fc_block_overwrite = 0x08,
    fc_block_delete = 0x09,
    fc_control_telegram = 0x14,
    fc_system_parameters = 0x18,
    fc_block_info = 0x1A,
    fc_block_directory = 0x1B,
    fc_dial = 0x7F,
    fc_start_job = 0x80,
    fc_end_job = 0x81,
};
