// Where a request lands in PLC memory: the CPU table, the address modes and
// the three address computations.
#include "driver.h"

// Each name fills its twelve characters with blanks and has no terminating 0, so it must be copied
// by length, not as a C string. cpu_row's name_row is the index here.
const char cpu_names[10][12] = {
    {'V', 'T', ' ', 'C', 'P', 'U', ' ', '9', '1', '0', ' ', ' '},
    {'V', 'T', ' ', 'C', 'P', 'U', ' ', '9', '2', '0', ' ', ' '},
    {'V', 'T', ' ', 'C', 'P', 'U', ' ', '9', '2', '1', ' ', ' '},
    {'V', 'T', ' ', 'C', 'P', 'U', ' ', '9', '4', '0', ' ', ' '},
    {'V', 'T', ' ', 'C', 'P', 'U', ' ', '9', '2', '2', ' ', ' '},
    {'V', 'T', ' ', 'C', 'P', 'U', ' ', '9', '3', '0', ' ', ' '},
    {'V', 'T', ' ', 'C', 'P', 'U', ' ', '9', '3', '1', ' ', ' '},
    {'V', 'T', ' ', 'C', 'P', 'U', ' ', '9', '3', '2', ' ', ' '},
    {'V', 'T', ' ', 'C', 'P', 'U', ' ', '9', '3', '3', ' ', ' '},
    {'V', 'T', ' ', 'C', 'P', 'U', ' ', '9', '5', '0', ' ', ' '},
};

namespace {

// Modes 8 and 0x10 have branches of their own in the address computations; 0x14 takes the
// remaining one, where a base counts in units of 16.
const cpu_row cpu_table[] = {
    {0x0001, 8, 0, 7, 0xEA0C, 2, false},
    {0x0004, 8, 2, 7, 0xEA0C, 2, false},
    {0x0005, 0x14, 3, 0, 0xEA0C, 2, false},
    {0x00FF, 8, 1, 0, 0xEA0C, 2, false},
    {0x0217, 8, 5, 0, 0xEA0C, 2, true},
    {0x0227, 0x10, 5, 0, 0xEA06, 2, true},
    {0x01FF, 0x10, 6, 0, 0xEA06, 2, false},
    {0x02FF, 0x10, 7, 0, 0xEA06, 2, false},
    {0x02B7, 0x10, 5, 0, 0xEA06, 2, true},
    {0x0206, 0x10, 8, 0, 0xEA06, 2, false},
    {0x0208, 0x14, 9, 0, 0xEF00, 16, false},
};

} // namespace

// The result points into the static table, so it stays valid and nobody frees it.
const cpu_row* find_cpu_row(std::uint16_t code)
{
    for (const cpu_row& row : cpu_table) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

// offset counts bytes, high byte first: 0x12 0x34 gives 0x1234.
std::uint16_t Driver::syspar_word(int offset) const
{
    return static_cast<std::uint16_t>((syspar[offset] << 8) | syspar[offset + 1]);
}

// Depends on the byte_area left by the last address computation, so it means something only after
// one has run for the current request.
bool Driver::filler_mode() const
{
    return byte_area && addr_mode != 8 && cpu_code != 0x0005;
}

// Splits each 32-bit address into 16-bit halves: 0x12345 becomes 1 and 0x2345.
void Driver::set_range(std::uint32_t first, std::uint32_t last)
{
    start_hi = static_cast<std::uint16_t>(first >> 16);
    start_addr = static_cast<std::uint16_t>(first);
    end_hi = static_cast<std::uint16_t>(last >> 16);
    end_addr = static_cast<std::uint16_t>(last);
}

// Data blocks ('D'; 'X' in variable lists), timers 'T' and counters 'Z'. A
// data block's bounds are checked: 518 before anything is sent, or the
// transfer shortened and the caller told the new length.
bool Driver::data_block_addresses(std::uint8_t area)
{
    byte_area = 0;
    const std::uint32_t start = req_copy.start;
    std::uint32_t length = req_copy.length;
    std::uint32_t base;
    if (area == 'D' || area == 'X') {
        // finish() has already ended the request when false is returned, so the caller must not go
        // on with it.
        if (start >= db_words) {
            drv_status = st_block_too_short;
            finish();
            return false;
        }
        // start and db_words count words, length counts bytes. With 100 words, start 90 and length
        // 40, 90 + 20 passes the end and length becomes 20.
        if (start + length / 2 > db_words) {
            length = (db_words - start) * 2;
            req_copy.length = static_cast<std::uint16_t>(length);
            req_ptr->length = req_copy.length;
        }
        base = static_cast<std::uint32_t>((bstinfo[0] << 8) | bstinfo[1]);
    } else {
        base = syspar_word(area == 'T' ? 10 : 12);
    }
    // Two addresses per word: base 0x1000, start 5, length 4 give 0x100A to 0x100D. CPU 0x0217 has
    // mode 8 in the table but is addressed by words here.
    if (addr_mode == 8 && cpu_code != 0x0217) {
        const std::uint32_t first = base + 2 * start;
        set_range(first, first + length - 1);
    } else if (addr_mode == 0x10 || cpu_code == 0x0217) {
        // One address per word: the same request gives 0x1005 to 0x1007, or to 0x1006 on CPU
        // 0x02B7.
        const std::uint32_t first = base + start;
        set_range(first, first + length / 2 - (cpu_code == 0x02B7 ? 1 : 0));
    } else {
        // Base 0x1234 becomes 0x12340; start 5 and length 4 then give 0x12345 to 0x12346, or
        // 0x1234A to 0x1234D on CPU 0x0005, which counts bytes.
        const bool bytes = cpu_code == 0x0005;
        const std::uint32_t first = base * 16 + (bytes ? 2 * start : start);
        set_range(first, first + (bytes ? length - 1 : length / 2 - 1));
    }
    return true;
}

// Inputs 'E', outputs 'A', flags 'M' (any letter with bit 0 set); 521 for
// another one.
bool Driver::byte_area_addresses(std::uint8_t area)
{
    // Clearing bit 5 makes lower-case letters count as upper-case ones.
    const std::uint8_t letter = area & 0xDF;
    const int offset = letter == 'E' ? 4 : letter == 'A' ? 6 : letter == 'M' ? 8 : 0;
    if (offset == 0) {
        drv_status = st_bad_area;
        finish();
        return false;
    }
    byte_area = 1;
    const std::uint32_t base = syspar_word(offset);
    const std::uint32_t start = req_copy.start;
    const std::uint32_t length = req_copy.length;
    if (addr_mode == 8)
        set_range(base + start, base + start + length - 1);
    else if (addr_mode == 0x10)
        set_range(base + start, base + start + length - (cpu_code == 0x02B7 ? 1 : 0));
    else
        set_range(base * 16 + start, base * 16 + start + length - 1);
    return true;
}

// start is itself the address, with no base added and no bounds checked; only mode 0x14 scales it
// by 16.
void Driver::absolute_addresses()
{
    byte_area = 0;
    const std::uint32_t start = req_copy.start;
    const std::uint32_t length = req_copy.length;
    if (addr_mode == 8)
        set_range(start, start + length - 1);
    else if (addr_mode == 0x10)
        set_range(start, start + length / 2);
    else
        set_range(start * 16, start * 16 + length / 2 - 1);
}
