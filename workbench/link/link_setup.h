// Opening and closing the link with the current settings, the data block's
// layout, and the PLC status screen. Messages go through core_messages().
#pragma once

#include <cstdint>
#include <string>

// The configured block (SSIM), through the DB or the DX calls.
std::uint16_t block_read(std::uint16_t first, std::uint16_t words, void* buffer);
std::uint16_t block_write(std::uint16_t first, std::uint16_t words, const void* buffer);
std::uint16_t block_writew(std::uint16_t word, std::int16_t value);
std::uint16_t block_readw(std::uint16_t word, std::uint16_t* value);

// IntFlg from the block: 1 when its probe word cannot be read.
std::uint16_t probe_layout();

// 0, or -1 after its message.
int open_veltric();
int close_veltric();
void test_veltric();

// The status screen's text for what the PLC reported.
std::string plc_status_text(const char* info, bool cpu_stopped, const char* fuzzy_name, bool fuzzy_running);
