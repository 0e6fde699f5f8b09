// The model PLC's memory: a sparse byte store addressed in the CPU's units,
// the data blocks in it, the system parameters and the operating state.
#pragma once

#include "cpu_model.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

enum : std::uint8_t { block_db = 1, block_dx = 12 };

struct BlockSpec {
    std::uint8_t type = block_db;
    std::uint8_t number = 0;
    std::uint16_t words = 0;
};

struct DataBlock {
    std::uint32_t data_unit; // unit address of data word 0
    std::uint16_t words;
};

// What the system parameters say beyond the CPU code.
struct SysparContent {
    int length = 0;  // 44 or 46; 0: the CPU's own form
    // Base addresses (units) of inputs, outputs, flags, timers, counters.
    std::uint16_t bases[5] = {0x0080, 0x0100, 0x0200, 0x0300, 0x0400};
    std::uint16_t w14 = 0;  // tells the two CPUs of code 0x00FF apart
    // BCD versions: 2.3 for the PLC software, 1.0 for the PC-PLC software
    // (a DLE byte in the answer, on purpose).
    std::uint8_t plc_version = 0x23, pg_version = 0x10;
};

class PlcMemory {
public:
    static constexpr std::uint16_t area_units = 0x80;

    PlcMemory(const CpuModel& cpu, SysparContent syspar = {});
    const SysparContent& syspar() const { return syspar_; }

    const CpuModel& cpu() const { return cpu_; }

    std::uint8_t byte_at(std::uint64_t byte_addr) const;
    void set_byte(std::uint64_t byte_addr, std::uint8_t v);
    // Which byte area (0 inputs, 1 outputs, 2 flags) holds unit, or -1.
    int byte_area(std::uint32_t unit) const;
    // Whether unit is a byte address with inclusive ends on this CPU.
    bool byte_addressed(std::uint32_t unit) const;
    // Where the first byte of unit lives.
    std::uint64_t byte_address(std::uint32_t unit) const;
    std::vector<std::uint8_t> read_units(std::uint32_t unit, std::uint32_t count) const;
    // What a memory read from start to end (as the link sends them) covers;
    // empty when the range is, or when it is longer than an answer can be.
    std::vector<std::uint8_t> read_range(std::uint32_t start, std::uint32_t end) const;
    static constexpr std::uint64_t most_read = 0x10000;
    void write_bytes(std::uint32_t unit, const std::vector<std::uint8_t>& bytes);

    // Creates (or replaces) a block with words zero data words. False when the
    // memory is full.
    bool add_block(std::uint8_t type, std::uint8_t number, std::uint16_t words);
    // The same with data word 0 at a given unit address.
    void add_block_at(std::uint8_t type, std::uint8_t number, std::uint16_t words, std::uint32_t data_unit);
    bool delete_block(std::uint8_t type, std::uint8_t number);
    const DataBlock* block(std::uint8_t type, std::uint8_t number) const;
    const std::map<std::pair<std::uint8_t, std::uint8_t>, DataBlock>& blocks() const { return blocks_; }

    std::uint16_t data_word(const DataBlock& b, std::uint16_t word) const;
    void set_data_word(const DataBlock& b, std::uint16_t word, std::uint16_t v);

    // The 18 bytes of block information the link reads.
    std::vector<std::uint8_t> block_info(const DataBlock& b, std::uint8_t type, std::uint8_t number) const;
    std::vector<std::uint8_t> system_parameters() const;

    void set_running(bool run);
    bool running() const { return running_; }
    // Unit address of the state bytes, as the link's absolute read reaches them.
    std::uint32_t state_unit() const { return base_to_unit(cpu_, cpu_.state_table_addr); }

private:
    using Page = std::array<std::uint8_t, 4096>;
    const CpuModel& cpu_;
    SysparContent syspar_;
    bool running_ = true;
    std::unordered_map<std::uint64_t, std::unique_ptr<Page>> pages_;
    std::map<std::pair<std::uint8_t, std::uint8_t>, DataBlock> blocks_;
    std::uint32_t next_unit_;
};

// Parses TYPE:NUMBER:WORDS (TYPE DB or DX); false with a message on bad text.
bool parse_block_spec(const std::string& text, BlockSpec& out, std::string& error);
