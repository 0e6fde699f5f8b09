/*
 * Stores the PLC's memory as single bytes in 4096-byte pages that are made on their first write.
 * Unit addresses are turned into byte addresses by byte_address(), which read_units() and
 * write_bytes() share. add_block() finds room behind the last block it placed and leaves the
 * entry, header and zeroed words to add_block_at(). Identification and state bytes are written
 * into the same store, so an ordinary memory read finds them.
 */
#include "plc_memory.h"

#include <cstdlib>
#include <strings.h>

namespace {

// Blocks start where their addresses carry a DLE byte, so that every link
// request to them exercises the doubling.
constexpr std::uint32_t first_block_unit = 0x1010;
// Five 16-bit words are the ten header bytes that add_block_at() writes in front of data word 0.
constexpr std::uint32_t header_words = 5;
constexpr std::uint16_t ident_addr = 0xEA50;
const char ident_text[7] = {'V', 'L', 'T', '-', 'I', 'D', '1'};

// Rounds up to a multiple of 16: 0x101A becomes 0x1020, and 0x1020 stays.
std::uint32_t align16(std::uint32_t v) { return (v + 15) & ~15u; }

} // namespace

// cpu is kept as a reference, so the model must outlive this object.
PlcMemory::PlcMemory(const CpuModel& cpu, SysparContent syspar)
    : cpu_(cpu), syspar_(syspar), next_unit_(first_block_unit)
{
    if (cpu_.ident_bytes)
        write_bytes(ident_addr, std::vector<std::uint8_t>(ident_text, ident_text + 7));
    set_running(true);
}

std::uint8_t PlcMemory::byte_at(std::uint64_t a) const
{
    const auto it = pages_.find(a / 4096);
    // A page never written reads as zeros and is not created by the read.
    return it == pages_.end() ? 0 : (*it->second)[a % 4096];
}

void PlcMemory::set_byte(std::uint64_t a, std::uint8_t v)
{
    auto& page = pages_[a / 4096];
    if (!page)
        page = std::make_unique<Page>(Page{});
    (*page)[a % 4096] = v;
}

int PlcMemory::byte_area(std::uint32_t unit) const
{
    // The sum is formed in 32 bits, so an area near 0xFFFF does not wrap round to 0. Where areas
    // overlap, the first one wins.
    for (int i = 0; i < 3; ++i)
        if (unit >= syspar_.bases[i] && unit < std::uint32_t(syspar_.bases[i]) + area_units)
            return i;
    return -1;
}

bool PlcMemory::byte_addressed(std::uint32_t unit) const
{
    return cpu_.byte_areas_in_bytes && byte_area(unit) >= 0;
}

std::uint64_t PlcMemory::byte_address(std::uint32_t unit) const
{
    // Inside a byte area units advance by one byte, although its base is still scaled by the unit
    // size. With 2-byte units and base 0x0200, unit 0x0203 lies at 0x0400 + 3 = 0x0403; without
    // byte addressing it would be 0x0406.
    if (byte_addressed(unit)) {
        const std::uint32_t base = syspar_.bases[byte_area(unit)];
        return std::uint64_t(base) * unit_size(cpu_) + (unit - base);
    }
    return std::uint64_t(unit) * unit_size(cpu_);
}

std::vector<std::uint8_t> PlcMemory::read_units(std::uint32_t unit, std::uint32_t count) const
{
    const std::uint64_t from = byte_address(unit);
    std::vector<std::uint8_t> out(std::uint64_t(count) * (byte_addressed(unit) ? 1 : unit_size(cpu_)));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = byte_at(from + i);
    return out;
}

std::vector<std::uint8_t> PlcMemory::read_range(std::uint32_t start, std::uint32_t end) const
{
    const bool bytes = byte_addressed(start);
    // The end is inclusive: 0x0200 to 0x0203 is 4 bytes, and an end before the start gives 0.
    // Widening to 64 bits first keeps the + 1 from overflowing. The :: picks the free function
    // over the member of the same name.
    const std::uint64_t count = bytes ? (end >= start ? std::uint64_t(end) - start + 1 : 0)
                                      : ::read_units(cpu_, start, end);
    // Counted before anything is read: a range of 32-bit addresses could ask for gigabytes.
    if (count * (bytes ? 1 : unit_size(cpu_)) > most_read)
        return {};
    // The count fits 32 bits because most_read has already capped it.
    return read_units(start, std::uint32_t(count));
}

void PlcMemory::write_bytes(std::uint32_t unit, const std::vector<std::uint8_t>& bytes)
{
    const std::uint64_t from = byte_address(unit);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        set_byte(from + i, bytes[i]);
}

bool PlcMemory::add_block(std::uint8_t type, std::uint8_t number, std::uint16_t words)
{
    // Unit addresses per 16-bit word. With 2, a block at 0x1010 gets its data at 0x101A, or at
    // 0x1020 after alignment in mode 0x14.
    const std::uint32_t per_word = cpu_.word_memory ? 1 : 2;
    std::uint32_t data = next_unit_ + header_words * per_word;
    if (cpu_.addr_mode == 0x14)
        data = align16(data); // its base travels as a paragraph number
    const std::uint32_t end = data + words * per_word;
    // The state and identification bytes live above 0xE000 of a 16-bit space.
    if (cpu_.addr_mode != 0x14 && end >= 0xE000)
        return false;
    add_block_at(type, number, words, data);
    // Moved on only after success, so a refused block leaves everything as it was. Replacing a
    // block takes new room and does not reuse the old.
    next_unit_ = end;
    return true;
}

void PlcMemory::add_block_at(std::uint8_t type, std::uint8_t number, std::uint16_t words, std::uint32_t data)
{
    const std::uint32_t per_word = cpu_.word_memory ? 1 : 2;
    blocks_[{type, number}] = DataBlock{data, words};
    // The block header: its length in words, header included.
    const std::uint32_t len = words + header_words;
    // Without room for a header below the data, none is written; the subtraction would wrap round.
    // The length counts the header, so 10 data words give 15.
    if (data >= header_words * per_word)
        write_bytes(data - header_words * per_word,
                    {0x70, 0x70, std::uint8_t(type), number, 0, 0, 0, 0, std::uint8_t(len >> 8), std::uint8_t(len)});
    for (std::uint16_t w = 0; w < words; ++w)
        set_data_word(blocks_[{type, number}], w, 0);
}

bool PlcMemory::delete_block(std::uint8_t type, std::uint8_t number)
{
    // Only the entry goes: the bytes stay in memory and next_unit_ does not move back.
    return blocks_.erase({type, number}) > 0;
}

const DataBlock* PlcMemory::block(std::uint8_t type, std::uint8_t number) const
{
    const auto it = blocks_.find({type, number});
    // The pointer leads into the map and holds until this block is deleted.
    return it == blocks_.end() ? nullptr : &it->second;
}

std::uint16_t PlcMemory::data_word(const DataBlock& b, std::uint16_t word) const
{
    const std::uint64_t a = std::uint64_t(b.data_unit) * unit_size(cpu_) + 2u * word;
    // Words are stored high byte first, as set_data_word() writes them.
    return std::uint16_t(byte_at(a) << 8 | byte_at(a + 1));
}

void PlcMemory::set_data_word(const DataBlock& b, std::uint16_t word, std::uint16_t v)
{
    const std::uint64_t a = std::uint64_t(b.data_unit) * unit_size(cpu_) + 2u * word;
    set_byte(a, std::uint8_t(v >> 8));
    set_byte(a + 1, std::uint8_t(v));
}

std::vector<std::uint8_t> PlcMemory::block_info(const DataBlock& b, std::uint8_t type, std::uint8_t number) const
{
    // In mode 0x14 the base is sent divided by 16, so 0x1020 becomes 0x0102. The alignment in
    // add_block() keeps that division exact.
    const std::uint32_t base = cpu_.addr_mode == 0x14 ? b.data_unit / 16 : b.data_unit;
    const std::uint32_t len = b.words + header_words;
    std::vector<std::uint8_t> info(18, 0);
    info[0] = std::uint8_t(base >> 8);
    info[1] = std::uint8_t(base);
    info[4] = type;
    info[5] = number;
    info[10] = std::uint8_t(len >> 8);
    info[11] = std::uint8_t(len);
    return info;
}

std::vector<std::uint8_t> PlcMemory::system_parameters() const
{
    // A length set in syspar_ takes precedence over the CPU's own form.
    const int length = syspar_.length ? syspar_.length : cpu_.long_syspar ? 46 : 44;
    std::vector<std::uint8_t> p(std::size_t(length), 0);
    // Bases travel in the CPU's own terms: paragraphs in mode 0x14.
    const std::uint16_t div = cpu_.addr_mode == 0x14 ? 16 : 1;
    // Five bases of two bytes each, high byte first, fill bytes 4 to 13. In mode 0x14 a base of
    // 0x0200 is sent as 0x0020.
    for (int i = 0; i < 5; ++i) {
        p[4 + 2 * i] = std::uint8_t((syspar_.bases[i] / div) >> 8);
        p[5 + 2 * i] = std::uint8_t(syspar_.bases[i] / div);
    }
    p[14] = std::uint8_t(syspar_.w14 >> 8);
    p[15] = std::uint8_t(syspar_.w14);
    // The two forms place the versions and the CPU code differently: the long one keeps the code's
    // bytes together, low byte first, the other splits them between 39 and 42.
    if (length == 46) {
        p[16] = syspar_.plc_version;
        p[42] = std::uint8_t(cpu_.code);
        p[43] = std::uint8_t(cpu_.code >> 8);
        p[44] = syspar_.pg_version;
    } else {
        p[17] = syspar_.plc_version;
        p[39] = std::uint8_t(cpu_.code);
        p[42] = std::uint8_t(cpu_.code >> 8);
        p[43] = syspar_.pg_version;
    }
    return p;
}

void PlcMemory::set_running(bool run)
{
    running_ = run;
    // Bits 6-7 of the deciding byte; the byte after it carries a DLE.
    const std::uint8_t flags = (run != cpu_.stop_when_zero) ? 0x00 : 0x80;
    // stop_when_zero swaps the meaning of the flag bits: if it is set, running gives 0x80 and STOP
    // 0x00; otherwise the reverse.
    std::vector<std::uint8_t> state(cpu_.state_len, 0);
    state[cpu_.state_byte] = std::uint8_t(flags | 0x05);
    // With two state bytes the DLE goes into the second, so the deciding byte must be the first.
    // In other lengths it goes just before the deciding byte, which then cannot be byte 0.
    if (cpu_.state_len == 2)
        state[1] = 0x10;
    else
        state[cpu_.state_byte - 1] = 0x10;
    write_bytes(state_unit(), state);
}

bool parse_block_spec(const std::string& text, BlockSpec& out, std::string& error)
{
    // Set in advance so that every early return carries the message; success clears it at the end.
    error = "block must be TYPE:NUMBER:WORDS with TYPE DB or DX, NUMBER 0-255, WORDS 1-32767: " + text;
    const auto c1 = text.find(':');
    // Without a first colon the second search is skipped, because npos + 1 is 0 and would start
    // again at the beginning.
    const auto c2 = c1 == std::string::npos ? c1 : text.find(':', c1 + 1);
    if (c2 == std::string::npos)
        return false;
    const std::string type = text.substr(0, c1);
    if (strcasecmp(type.c_str(), "DB") == 0)
        out.type = block_db;
    else if (strcasecmp(type.c_str(), "DX") == 0)
        out.type = block_dx;
    else
        return false;
    char* end = nullptr;
    // For "DB:10:256" the colons are at 2 and 5, which gives "10" and "256".
    const std::string num = text.substr(c1 + 1, c2 - c1 - 1), words = text.substr(c2 + 1);
    const long n = std::strtol(num.c_str(), &end, 10);
    // An empty text needs its own test, since strtol stops at its end without complaint. A
    // non-zero *end refuses trailing characters, as in "10x".
    if (num.empty() || *end || n < 0 || n > 255)
        return false;
    // A third colon ends up in this part and is refused: "DB:1:2:3" leaves "2:3".
    const long w = std::strtol(words.c_str(), &end, 10);
    if (words.empty() || *end || w < 1 || w > 32767)
        return false;
    out.number = std::uint8_t(n);
    out.words = std::uint16_t(w);
    error.clear();
    return true;
}
