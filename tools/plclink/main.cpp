// plclink: the link library from the shell, for checking a cable and a PLC.
#include "cli/checked_output.h"
#include "cli/command_line.h"
#include "link_library.h"
#include "plc_numbers.h"
#include "plclink_args.h"

#include <cstdio>
#include <vector>

namespace {

// Carries out one parsed command on the interface that main has loaded, and returns the link
// library's code, 0 for success. Results go to stdout only after a call succeeded; the text for an
// error code is left to main.
std::uint16_t run(const PlclinkCommand& cmd)
{
    // 0 means no multiplexer. Otherwise the channel is selected before the command, and a failure
    // here ends the run.
    if (cmd.mux) {
        if (const std::uint16_t rc = init_pg_mux(static_cast<std::uint8_t>(cmd.mux)))
            return rc;
    }
    auto read_words = cmd.dx ? dx_read : db_read;
    if (cmd.name == "info") {
        char text[32] = {};
        const std::uint16_t rc = ag_info(text);
        if (rc == 0)
            std::printf("%s\n", text);
        return rc;
    }
    if (cmd.name == "state") {
        std::uint8_t state[3] = {};
        const std::uint16_t rc = ag_zustand(state);
        // The first byte tells STOP (not 0) from RUN, the other two are the state word: 01 40 01
        // prints "STOP 4001".
        if (rc == 0)
            std::printf("%s %02X%02X\n", state[0] ? "STOP" : "RUN", state[1], state[2]);
        return rc;
    }
    if (cmd.name == "read") {
        // Two bytes for each word; the parser allows at most 32767 words, so 65534 bytes.
        std::vector<std::uint8_t> data(cmd.count * 2u);
        // Goes in as the number of words wanted and comes back as the number read, which is
        // smaller when the block ends early. That still counts as success, with a note on stderr.
        std::uint16_t words = cmd.count;
        const std::uint16_t rc = read_words(cmd.block, cmd.start, &words, data.data());
        if (rc)
            return rc;
        for (std::uint16_t i = 0; i < words; ++i)
            std::printf("%s%02X%02X", i ? " " : "", data[2 * i], data[2 * i + 1]);
        std::printf("\n");
        if (words < cmd.count)
            std::fprintf(stderr, "%u of %u words read: the block ends there\n", words, cmd.count);
        return rc;
    }
    if (cmd.name == "readw") {
        std::uint16_t value = 0;
        const std::uint16_t rc = (cmd.dx ? dx_readw : db_readw)(cmd.block, cmd.start, &value);
        // The cast shows the word as signed: 0xFFFE prints as -2.
        if (rc == 0)
            std::printf("%d\n", static_cast<std::int16_t>(value));
        return rc;
    }
    if (cmd.name == "writew") {
        std::uint16_t value = cmd.words[0];
        return (cmd.dx ? dx_writew : db_writew)(cmd.block, cmd.start, &value);
    }
    // write: the words go in PLC byte order.
    std::vector<std::uint8_t> data;
    // High byte first, so 0x10FE becomes 10 FE.
    for (std::uint16_t w : cmd.words) {
        data.push_back(static_cast<std::uint8_t>(w >> 8));
        data.push_back(static_cast<std::uint8_t>(w));
    }
    std::uint16_t words = static_cast<std::uint16_t>(cmd.words.size());
    // As with read, words comes back as the number actually written.
    const std::uint16_t rc = (cmd.dx ? dx_write : db_write)(cmd.block, cmd.start, &words, data.data());
    if (rc == 0 && words < cmd.words.size())
        std::fprintf(stderr, "%u of %zu words written: the block ends there\n", words, cmd.words.size());
    return rc;
}

} // namespace

int main(int argc, char** argv)
{
    cli::check_output_from_start();
    link_com_paths_absolute();
    PlclinkCommand cmd;
    std::string why;
    // The range leaves out argv[0], since the parser wants only what follows the program's name.
    if (!parse_plclink_args(std::vector<std::string>(argv + 1, argv + argc), cmd, why))
        return cli::bad_usage("plclink", why, plclink_usage);
    if (cmd.help || cmd.version)
        return cli::help_or_version("plclink", cmd.help, plclink_usage);
    toolint_nr = 104;
    std::uint16_t rc = load_tool(static_cast<std::uint8_t>(cmd.com));
    if (rc == 0)
        rc = run(cmd);
    // Unloads after a failed command too, but only if tool_inst says that the tool is loaded.
    const std::uint16_t unloaded = tool_inst == 1 ? unload_tool() : 0;
    // The first error is the one reported: a failed unload counts only when the command itself
    // went well.
    if (rc == 0)
        rc = unloaded;
    if (rc != 0) {
        error_veltric(rc);
        return cli::finish("plclink", 1);
    }
    return cli::finish("plclink", 0);
}
