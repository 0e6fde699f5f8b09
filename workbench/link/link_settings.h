// The workbench's link settings and the state of its link. The settings
// live from start-up to exit; nothing stores them in a file.
#pragma once

#include <cstdint>
#include <string>

// Field order as the settings record always had; not packed, since nothing
// stores it and the form edits its fields in place.
struct link_settings {
    std::int16_t interface = 1;    // serial interface 1..4 (REVE_COM1..REVE_COM4)
    std::int16_t interrupt = 104;  // entry vector of the driver, 0..255
    char block_type = 'D';         // 'D': DB, 'X': DX
    std::int16_t block_number = 130;
    std::int16_t channel = 0;      // multiplexer channel; 0 none
};

extern link_settings SSIM;

// 1 while the link is open; with the curve generator, while it runs.
extern int16_t OpenFlg;

// Where open_veltric takes the driver from: empty for the directory of the
// running program (tests point it at the build's bin directory).
extern std::string link_tool_dir;

int com_check(int16_t value);
int mux_check(int16_t value);
int intnr_check(int16_t value);
// 1 and SSIM updated when text names DB or DX 2..255; text is then rewritten
// in its normal form ("DB12"), which is never longer than what was typed.
int db_check(char* text);
// The block name of the settings in its normal form.
std::string block_name(const link_settings& s = SSIM);
