// The command line of plclink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PlclinkCommand {
    bool help = false;         // -h, --help
    bool version = false;      // --version
    int com = 1;               // interface 1..4
    int mux = 0;               // multiplexer channel, 0 for none
    std::string name;          // info, state, read, readw, write, writew
    bool dx = false;           // DX rather than DB
    std::uint8_t block = 0;
    std::uint16_t start = 0;   // first data word
    std::uint16_t count = 0;   // read: number of words
    std::vector<std::uint16_t> words;  // write: host-order values
};

// Fills cmd from the arguments after the program's name; false (with why,
// naming the option or value) for anything malformed.
bool parse_plclink_args(const std::vector<std::string>& args, PlclinkCommand& cmd, std::string& why);

extern const char* const plclink_usage;
