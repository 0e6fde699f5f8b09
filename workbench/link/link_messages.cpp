/*
 * Turns status codes from the link into message texts and shows them. error_veltric fetches the
 * text through telvora_text, adds a second line where tool_refusal or a busy serial line explains
 * the code, and hands the result to core_messages(). telvora_message does the table search and
 * works on a plain buffer.
 */
#include "link_library.h"

#include "messages.h"
#include "serial_line.h"

#include <cstdio>

namespace {

struct telvora_entry {
    std::uint16_t code;
    const char* text;
};

// Searched from the top; the last entry is the fallback for every other code.
const telvora_entry error_telvora[18] = {
    {258, "File not found"},
    {260, "Too many files are\nopened"},
    {264, "Availble working memory\ntoo small"},
    {514, "Wrong toolbox version"},
    {518, "Data block too small,\nDW is not available"},
    {519, "CPU unknown"},
    {769, "DMA interface\nin the PLC unknown"},
    {774, "Block in EPROM"},
    {775, "Block in the PLC\nnot permitted"},
    {788, "Block not available"},
    {789, "USART fault\non the PLC side"},
    {797, "Memory fault in the PLC"},
    {802, "PLC responded with NAK"},
    {803, "Connection\nfailure"},
    {2049, "Selected interface\nnot available"},
    {65530, "Undefined character\nfrom the PLC"},
    {65535, "Timeout fault\ncheck interface"},
    {0, "Unknown fault VELTRIC connection\nNumber %d"},
};

} // namespace

void telvora_message(std::uint16_t code, char* text, std::size_t size)
{
    if (size == 0)
        return;
    const telvora_entry* e = error_telvora;
    // Code 0 doubles as the end mark, so the search stops at the last entry and a passed 0 also
    // gets the fallback text.
    while (e->code != code && e->code != 0)
        ++e;
    // The number prints as signed 16 bits: 65534 appears as -2, 2048 as 2048.
    if (e->code == 0)
        std::snprintf(text, size, e->text, static_cast<int>(static_cast<std::int16_t>(code)));
    else
        std::snprintf(text, size, "%s", e->text);
}

std::string telvora_text(std::uint16_t code)
{
    char text[100];
    telvora_message(code, text, sizeof text);
    return text;
}

const char* const line_in_use_note = "(in use by another program)";

bool link_line_in_use(std::uint8_t type)
{
    // The range test must come first, since com_device_path counts from 0: type 1 gives 0, type 4
    // gives 3.
    return type >= 1 && type <= 4 && serial_in_use(com_device_path(type - 1));
}

void error_veltric(std::uint16_t code)
{
    std::string text = telvora_text(code);
    if (code == st_wrong_version && !tool_refusal.empty())
        text += "\n" + tool_refusal;
    if (code == st_no_interface && link_line_in_use(ss_type))
        text += std::string("\n") + line_in_use_note;
    core_messages().wait(100, 100, text);
}
