// The CPUs the simulator can be: how each addresses its memory and where it
// keeps what the link reads from it.
#pragma once

#include <cstdint>
#include <vector>

struct CpuModel {
    std::uint16_t code;
    std::uint8_t addr_mode;      // 8, 0x10 or 0x14
    bool word_memory;            // one address names a word, not a byte
    bool end_inclusive;          // a read's end address is the last unit read
    bool long_syspar;            // answers 46 bytes of system parameters, not 44
    std::uint16_t state_table_addr; // where the link reads the operating state
    std::uint8_t state_len;
    std::uint8_t state_byte;     // the byte whose bits 6-7 tell RUN from STOP
    bool stop_when_zero;         // STOP when those bits are both 0
    bool ident_bytes;            // 7 identification bytes at 0xEA50
    bool byte_area_words;        // byte areas take a word position per byte
    std::uint8_t filler;         // the other byte of such a position
    // Word memory whose byte areas still take byte addresses, ends inclusive,
    // as the link addresses them in byte mode.
    bool byte_areas_in_bytes;
};

// The table row of code, or nullptr.
const CpuModel* find_cpu(std::uint16_t code);
const std::vector<CpuModel>& cpu_models();

// Bytes one address unit holds.
inline unsigned unit_size(const CpuModel& c) { return c.word_memory ? 2u : 1u; }

// Addresses of mode 0x14 are paragraphs where the link hands over a base.
inline std::uint32_t base_to_unit(const CpuModel& c, std::uint32_t base)
{
    return c.addr_mode == 0x14 ? base * 16 : base;
}

// Number of units a read from start to end covers; 0 when the range is empty.
std::uint32_t read_units(const CpuModel& c, std::uint32_t start, std::uint32_t end);
