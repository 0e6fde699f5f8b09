// The simulator's command line.
#pragma once

#include "faults.h"
#include "plc_memory.h"

#include <cstdint>
#include <string>
#include <vector>

struct SimOptions {
    std::string pty_link;          // --pty LINK
    std::string tty;               // --tty DEVICE
    std::uint16_t cpu = 0x00FF;    // --cpu CODE (hex)
    bool cpu_second_variant = false; // --cpu 00FF/2: the second CPU sharing code 0x00FF
    std::vector<BlockSpec> blocks; // --db TYPE:NUMBER:WORDS
    bool run = true;               // --state run|stop
    bool mux = false, modem = false, line_rate = false;
    std::string inputs = "sine";   // --inputs sine|ramp|CSVFILE
    bool inputs_given = false;
    bool inputs_enabled = true;    // tests switch the input writer off
    std::string plant;             // --plant FILE: the inputs come from it
    std::string load;              // --load FILE.FPL: the block holds it at start
    int cycle_ms = 100;            // --cycle MS of PLC time
    double time_scale = 1;         // --time-scale F: PLC time F times real time
    std::vector<Fault> faults;     // --fault KIND@N
    std::string log;               // --log FILE
};

enum ParseResult { parse_ok, parse_help, parse_version, parse_error };

ParseResult parse_sim_options(int argc, char** argv, SimOptions& out, std::string& error);
const char* sim_usage();
