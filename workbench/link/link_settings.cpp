/*
 * Holds the link settings that the other link code reads, checks values against their allowed
 * ranges, and converts block names between typed text and SSIM.
 */
#include "link_settings.h"

#include <cctype>
#include <cstdio>
#include <cstring>

link_settings SSIM;
int16_t OpenFlg = 0;
std::string link_tool_dir;

int com_check(int16_t value)
{
    return value >= 1 && value <= 4;
}

int mux_check(int16_t value)
{
    return value >= 0 && value <= 31;
}

int intnr_check(int16_t value)
{
    return value >= 0 && value <= 255;
}

// On failure SSIM is unchanged, but text stays in capitals. "db012" ends as block type 'D', number
// 12 and text "DB12".
int db_check(char* text)
{
    for (char* c = text; *c; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    const char* d = std::strchr(text, 'D');
    if (!d || (d[1] != 'B' && d[1] != 'X') || !std::isdigit(static_cast<unsigned char>(d[2])))
        return 0;
    // Read as a 16-bit number, as the form's integers are.
    long number = 0;
    // The mask keeps a long run of digits from overflowing number; 40000 turns negative at the
    // cast below and is refused.
    for (const char* c = d + 2; std::isdigit(static_cast<unsigned char>(*c)); ++c)
        number = (number * 10 + (*c - '0')) & 0xFFFF;
    number = static_cast<int16_t>(number);
    if (number < 2 || number > 255)
        return 0;
    SSIM.block_type = d[1] == 'B' ? 'D' : 'X';
    SSIM.block_number = static_cast<int16_t>(number);
    const std::string normal = block_name();
    std::memcpy(text, normal.c_str(), normal.size() + 1);
    return 1;
}

std::string block_name(const link_settings& s)
{
    char text[16];
    std::snprintf(text, sizeof text, "D%c%d", s.block_type == 'D' ? 'B' : 'X', s.block_number);
    return text;
}
