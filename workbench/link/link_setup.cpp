/*
 * Opens and closes the link with the settings in SSIM and reads or writes the configured data
 * block through it. open_veltric loads the driver, switches the multiplexer if one is set and then
 * probes the block, which sets IntFlg. Word numbers taken from offs depend on that flag, so a
 * probe must come before an access through them. test_veltric runs the whole path, from closing an
 * open link to the status message.
 */
#include "link_setup.h"

#include "files/files.h"
#include "files/user_dirs.h"
#include "link_library.h"
#include "link_settings.h"
#include "messages.h"
#include "plc_image.h"
#include "project.h"

#include <cstdio>
#include <cstring>

namespace {

bool is_db()
{
    return SSIM.block_type == 'D';
}

std::uint8_t block_no()
{
    return static_cast<std::uint8_t>(SSIM.block_number);
}

std::string tool_dir()
{
    return link_tool_dir.empty() ? files::program_directory() : link_tool_dir;
}

// A message line must fit the screen's width in the message box.
constexpr std::size_t message_columns = 76;

// "File not found", and on a line of its own the file searched (its front
// cut off when it is too long to show).
std::string not_found_text(const std::string& path)
{
    std::string line = path;
    // A path of 80 characters becomes "..." and its last 73, together 76.
    if (line.size() > message_columns)
        line = "..." + line.substr(line.size() - (message_columns - 3));
    return telvora_text(st_file_not_found) + "\n" + line;
}

} // namespace

std::uint16_t block_read(std::uint16_t first, std::uint16_t words, void* buffer)
{
    // A copy, because the call overwrites n with the count from the driver.
    std::uint16_t n = words;
    const std::uint16_t rc = is_db() ? db_read(block_no(), first, &n, buffer) : dx_read(block_no(), first, &n, buffer);
    // A block that ends inside the range has not delivered what we need.
    return rc == 0 && n != words ? std::uint16_t(st_block_too_short) : rc;
}

std::uint16_t block_write(std::uint16_t first, std::uint16_t words, const void* buffer)
{
    std::uint16_t n = words;
    const std::uint16_t rc = is_db() ? db_write(block_no(), first, &n, buffer) : dx_write(block_no(), first, &n, buffer);
    return rc == 0 && n != words ? std::uint16_t(st_block_too_short) : rc;
}

std::uint16_t block_writew(std::uint16_t word, std::int16_t value)
{
    // The library converts the value in place, so it gets a local copy.
    auto v = static_cast<std::uint16_t>(value);
    return is_db() ? db_writew(block_no(), word, &v) : dx_writew(block_no(), word, &v);
}

std::uint16_t block_readw(std::uint16_t word, std::uint16_t* value)
{
    return is_db() ? db_readw(block_no(), word, value) : dx_readw(block_no(), word, value);
}

std::uint16_t probe_layout()
{
    // Set before the read, so a link error leaves the floating-point layout selected.
    IntFlg = 0;
    std::uint16_t word;
    const std::uint16_t rc = block_readw(probe_word, &word);
    // Only a block too short for the probe word holds the integer layout; a
    // link error says nothing about the block.
    if (rc == st_block_too_short) {
        IntFlg = 1;
        return 0;
    }
    return rc;
}

int open_veltric()
{
    toolint_nr = static_cast<std::uint8_t>(SSIM.interrupt);
    const std::string dir = tool_dir();
    // The driver directory must be one we can enter, as the program's own
    // directory always is.
    if (!files::can_enter(dir)) {
        core_messages().wait(100, 100, "Directory of\nKORVALIN unknown!");
        return -1;
    }
    if (const std::uint16_t rc = load_tool_from(dir, static_cast<std::uint8_t>(SSIM.interface))) {
        if (rc == st_file_not_found)
            core_messages().wait(100, 100, not_found_text(tool_path(dir)));
        else
            error_veltric(rc);
        unload_tool();
        return -1;
    }
    // Set before the multiplexer call: if that fails, the driver is still loaded, and OpenFlg
    // makes the next test_veltric close it first.
    OpenFlg = 1;
    IntFlg = 0;
    if (SSIM.channel >= 1) {
        if (const std::uint16_t rc = init_pg_mux(static_cast<std::uint8_t>(SSIM.channel))) {
            error_veltric(rc);
            return -1;
        }
    }
    // A link error here does not fail the open; IntFlg then stays 0.
    probe_layout();
    return 0;
}

int close_veltric()
{
    // Both flags are cleared even if the unload then fails.
    OpenFlg = 0;
    IntFlg = 0;
    if (const std::uint16_t rc = unload_tool()) {
        error_veltric(rc);
        return -1;
    }
    return 0;
}

std::string plc_status_text(const char* info, bool cpu_stopped, const char* fuzzy_name, bool fuzzy_running)
{
    // info holds two version pairs and then the CPU type: "3012CPU 944" shows V30, V12 and "CPU
    // 944". The length tests print blanks for a shorter answer instead of reading past its end.
    const std::size_t n = std::strlen(info);
    const char* cpu = n > 4 ? info + 4 : "";
    char text[400];
    std::snprintf(text, sizeof text,
        "CPU type %19s\nPLC software version     V%c%c\nPC-PLC software version  V%c%c\nPLC status:             %4s\n\n"
        "Fuzzy system:       %8s\nStatus Fuzzy:           %4s",
        cpu, n > 0 ? info[0] : ' ', n > 1 ? info[1] : ' ', n > 2 ? info[2] : ' ', n > 3 ? info[3] : ' ',
        cpu_stopped ? "STOP" : "RUN", fuzzy_name, fuzzy_running ? "RUN" : "STOP");
    return text;
}

void test_veltric()
{
    // An open link is closed first, so the test runs with the current settings.
    if (OpenFlg && close_veltric() != 0)
        return;
    if (open_veltric() != 0)
        return;
    char info[64] = {};
    if (const std::uint16_t rc = ag_info(info)) {
        error_veltric(rc);
        return;
    }
    // Four version characters and 19 of CPU type, the width in plc_status_text, make 23.
    info[23] = '\0';
    std::uint8_t state[3] = {};
    if (const std::uint16_t rc = ag_zustand(state)) {
        error_veltric(rc);
        return;
    }
    for (std::size_t i = std::strlen(info); i > 1 && info[i - 1] == ' '; --i)
        info[i - 1] = '\0';
    probe_layout();
    std::uint8_t raw[header_bytes] = {};
    // Eight words, from word 31 or 17 by layout, so this relies on the probe above.
    if (const std::uint16_t rc = block_read(offs[IntFlg][offs_header], header_bytes / 2, raw)) {
        error_veltric(rc);
        return;
    }
    const plc_header h = decode_header(raw);
    std::uint16_t status = 0;
    if (const std::uint16_t rc = block_readw(offs[IntFlg][offs_status], &status)) {
        error_veltric(rc);
        return;
    }
    core_messages().wait(280, 140, plc_status_text(info, state[0] != 0, header_state(h), status != 0));
}
