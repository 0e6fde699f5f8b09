/*
 * Turns the command line into a SimOptions and supplies the help text. cli::parse() splits the
 * arguments by a table of option names; parse_sim_options() then walks the result and writes each
 * option into out, with parse_cpu(), parse_block_spec() and parse_fault() for the values that have
 * a syntax of their own. The first wrong value ends the walk with parse_error and a message in
 * error, and out keeps what was set before it. Rules between two options are tested after the
 * walk.
 */
#include "sim_options.h"

#include "cpu_model.h"

#include "cli/command_line.h"

#include <cstdlib>
#include <cstring>

// The adjacent literals join into one string with static storage, so the caller has nothing to
// free. The text repeats limits that the parser tests itself, such as 1-10000 for --cycle and
// 0.01-10000 for --time-scale; a change to one needs the other.
const char* sim_usage()
{
    return "usage: plcsim [--pty LINK | --tty DEVICE] [--cpu CODE] [--db TYPE:NUMBER:WORDS ...]\n"
           "              [--state run|stop] [--mux] [--modem] [--line-rate]\n"
           "              [--inputs sine|ramp|CSVFILE | --plant FILE] [--load FILE.FPL]\n"
           "              [--cycle MS] [--time-scale F] [--fault KIND@N ...] [--log FILE]\n"
           "       plcsim -h | --help | --version\n"
           "\n"
           "A PLC on the programming-port line, for the link driver to talk to.\n"
           "  --pty LINK     make a pseudo-terminal, point LINK at its slave side and print\n"
           "                 the slave's path (the default, without a link, when no --tty)\n"
           "  --tty DEVICE   answer on a real serial device instead (9600 8E2)\n"
           "  --cpu CODE     CPU code in hex (default 00FF, byte addresses); one of\n"
           "                 0001 0004 0005 00FF 00FF/2 0217 0227 01FF 02FF 02B7 0206 0208\n"
           "                 (00FF/2 is the second CPU of that code)\n"
           "  --db T:N:W     a data block, T DB or DX, N 0-255, W data words (repeatable);\n"
           "                 DB130 of 1600 words is always there unless a block 130 is given\n"
           "  --state S      run (default) or stop\n"
           "  --mux          a multiplexer in front: a channel byte selects a channel and\n"
           "                 is echoed (a pseudo-terminal carries no break)\n"
           "  --modem        a modem adapter in front: dialling is answered with NAK\n"
           "  --line-rate    send and take characters no faster than 9600 baud 8E2\n"
           "                 (1.25 ms a character)\n"
           "  --inputs SRC   values the fuzzy function block writes each cycle into data\n"
           "                 words 2+2k (KG) or 2+k (KF) of block 130 while running:\n"
           "                 sine (default) or ramp over each input's range in the block's\n"
           "                 controller (-100..100, 0..100 while it holds none), or a CSV\n"
           "                 file of up to ten values a line or recorded by fuzzy-archive\n"
           "  --plant FILE   the inputs come from a process that the controller's output\n"
           "                 drives instead (see plcsim(1) for the file)\n"
           "  --load FILE    block 130 holds this project's controller at start, as a\n"
           "                 transfer leaves it\n"
           "  --cycle MS     the fuzzy block's cycle, 1-10000 ms of PLC time (default 100):\n"
           "                 each cycle it writes the inputs and, while the block holds a\n"
           "                 controller (status word -1), computes it and writes its outputs\n"
           "                 into data words 22+2o (KG) or 12+o (KF)\n"
           "  --time-scale F PLC time runs F times as fast as real time, 0.01-10000\n"
           "                 (default 1)\n"
           "  --fault K@N    once, after character N of a request (0 is its STX):\n"
           "                 silent (no more answers), nak (NAK for the next DLE ACK),\n"
           "                 junk (an unexpected character after the next answer, where\n"
           "                 the link must send), code=XX (hex closing\n"
           "                 code, then the closing after the error), slow=MS (answers\n"
           "                 delayed), echo (the multiplexer echoes another channel)\n"
           "  --log FILE     add every dialogue note and violation to FILE (written when\n"
           "                 plcsim ends; a failed write ends it with status 1)\n"
           "\n"
           "Every dialogue ends with closing code 12; a block write's first closing, after\n"
           "its header, gives code 11. A character that the protocol does not allow where\n"
           "it arrives is reported as a protocol violation on stderr and in the log.\n"
           "Values are given as --cpu=CODE or --cpu CODE; \"--\" ends the options.\n"
           "Exit status: 0 after an interrupt, 1 when the line or a file failed, 2 for a\n"
           "wrong command line, 3 when the link broke the protocol.\n";
}

namespace {

// Takes a hex code with an optional /2: "00FF/2" is cut to "00FF" and sets the second-variant
// flag. The flag is changed before the checks and out.cpu after them, so the pair counts only when
// the result is true.
bool parse_cpu(const char* text, SimOptions& out)
{
    std::string s = text;
    // Cleared first so that in "--cpu 00FF/2 --cpu 0001" the second code does not inherit the flag
    // of the first.
    out.cpu_second_variant = false;
    // The size test leaves a bare "/2" whole; strtol() then finds no digit in it and the code is
    // refused.
    if (s.size() > 2 && s.compare(s.size() - 2, 2, "/2") == 0) {
        out.cpu_second_variant = true;
        s.resize(s.size() - 2);
    }
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 16);
    // The empty string needs its own test because strtol() leaves end at the terminating NUL
    // there, just as after a full parse. The range is tested before the cast, which would turn
    // 100FF into 00FF.
    if (s.empty() || *end || v < 0 || v > 0xFFFF || !find_cpu(std::uint16_t(v)))
        return false;
    if (out.cpu_second_variant && v != 0x00FF)
        return false;
    out.cpu = std::uint16_t(v);
    return true;
}

} // namespace

ParseResult parse_sim_options(int argc, char** argv, SimOptions& out, std::string& error)
{
    cli::CommandLine line;
    // true marks an option that takes a value. A name added here needs its own branch in the loop
    // below, because the final else hands whatever is left to parse_fault().
    const std::vector<cli::Option> options = {
        {"pty", true}, {"tty", true},   {"cpu", true},    {"db", true},        {"state", true}, {"mux"},
        {"modem"},     {"line-rate"},   {"inputs", true}, {"fault", true},     {"log", true},
        {"plant", true}, {"load", true}, {"cycle", true},   {"time-scale", true},
    };
    if (!cli::parse(argc, argv, options, line, error))
        return parse_error;
    if (line.help)
        return parse_help;
    if (line.version)
        return parse_version;
    if (!line.operands.empty()) {
        error = "unknown argument " + line.operands[0];
        return parse_error;
    }
    for (const cli::Given& g : line.options) {
        const std::string& a = g.name;
        const char* v = g.value.c_str();
        if (a == "mux") {
            out.mux = true;
        } else if (a == "modem") {
            out.modem = true;
        } else if (a == "line-rate") {
            out.line_rate = true;
        } else if (a == "pty" || a == "tty" || a == "log" || a == "inputs" || a == "plant" || a == "load") {
            // An empty value is refused because the tests after the loop read an empty string as
            // an option not given; an empty --pty beside --tty would slip past them.
            if (!*v) {
                error = "option --" + a + " needs a value";
                return parse_error;
            }
            (a == "pty"      ? out.pty_link
             : a == "tty"    ? out.tty
             : a == "log"    ? out.log
             : a == "plant"  ? out.plant
             : a == "load"   ? out.load
                             : out.inputs) = v;
            // Set even for "--inputs sine", so the clash with --plant depends on the option being
            // given and not on its value.
            out.inputs_given = out.inputs_given || a == "inputs";
        } else if (a == "cycle") {
            long ms = 0;
            if (!cli::integer(g, 1, 10000, ms, error))
                return parse_error;
            out.cycle_ms = int(ms);
        } else if (a == "time-scale") {
            if (!cli::number(g, out.time_scale, error))
                return parse_error;
            // cli::number() is given no range, so the limits are tested here; 0.01 and 10000
            // themselves are allowed.
            if (out.time_scale < 0.01 || out.time_scale > 10000) {
                error = "option --time-scale: \"" + g.value + "\" is not a number of 0.01..10000";
                return parse_error;
            }
        } else if (a == "cpu") {
            if (!parse_cpu(v, out)) {
                error = std::string("option --cpu: unknown CPU code \"") + v + "\"";
                return parse_error;
            }
        } else if (a == "db") {
            BlockSpec b;
            if (!parse_block_spec(v, b, error))
                return parse_error;
            // A repeated --db adds a block and replaces none; one that fails to parse is not
            // added.
            out.blocks.push_back(b);
        } else if (a == "state") {
            // strcmp() is nonzero for a difference, so this holds when the text is neither word.
            // The comparison minds case: "Run" is refused.
            if (std::strcmp(v, "run") && std::strcmp(v, "stop")) {
                error = std::string("option --state takes run or stop, not \"") + v + "\"";
                return parse_error;
            }
            out.run = std::strcmp(v, "run") == 0;
        } else {
            Fault f;
            if (!parse_fault(v, f, error))
                return parse_error;
            // Faults are kept in the order given, and a repeated --fault adds one more.
            out.faults.push_back(f);
        }
    }
    // Tested after the loop so that the order of the two options does not matter.
    if (!out.pty_link.empty() && !out.tty.empty()) {
        error = "--pty and --tty exclude each other";
        return parse_error;
    }
    if (!out.plant.empty() && out.inputs_given) {
        error = "--plant and --inputs exclude each other";
        return parse_error;
    }
    return parse_ok;
}
