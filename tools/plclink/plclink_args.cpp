/*
 * Turns plclink's arguments into a PlclinkCommand. cli::parse splits them into options and
 * operands; then the option values are checked, and after them the operands from left to right, as
 * the command requires. A failed check leaves its reason in why and returns false, with cmd
 * perhaps partly filled, so cmd is of use only after true. Words are appended to cmd.words, so the
 * caller has to pass a fresh cmd.
 */
#include "plclink_args.h"

#include <cctype>
#include <charconv>

#include "cli/command_line.h"

const char* const plclink_usage =
    "usage: plclink [--com 1..4] [--mux 1..31] COMMAND\n"
    "       plclink -h | --help | --version\n"
    "commands:\n"
    "  info                          CPU identification\n"
    "  state                         RUN or STOP and the state word\n"
    "  read BLOCK START COUNT        COUNT data words from START (BLOCK: DB130, DX7)\n"
    "  readw BLOCK WORD              one data word, signed decimal\n"
    "  write BLOCK START HEXWORD...  data words from START, four hex digits each\n"
    "  writew BLOCK WORD DECIMAL     one data word\n";

namespace {

// Accepts s only if all of it is one number within lo..hi. from_chars skips no blanks and takes no
// "+" or "0x", and the test of r.ptr refuses trailing characters, as in "12x". v may have changed
// even when the result is false.
bool to_long(const std::string& s, long lo, long hi, long& v, int base = 10)
{
    if (s.empty())
        return false;
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, v, base);
    return r.ec == std::errc() && r.ptr == end && v >= lo && v <= hi;
}

bool parse_block(const std::string& s, PlclinkCommand& cmd)
{
    // Two letters and at least one digit; this also keeps s[0] and s[1] within the string.
    if (s.size() < 3)
        return false;
    // Upper case for the comparison, so "dx7" gives DX and 7. The casts to unsigned char are
    // needed because toupper is undefined for negative char values.
    const std::string kind = {static_cast<char>(std::toupper(static_cast<unsigned char>(s[0]))),
        static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])))};
    long n = 0;
    if ((kind != "DB" && kind != "DX") || !to_long(s.substr(2), 0, 255, n))
        return false;
    cmd.dx = kind == "DX";
    cmd.block = static_cast<std::uint8_t>(n);
    return true;
}

} // namespace

bool parse_plclink_args(const std::vector<std::string>& args, PlclinkCommand& cmd, std::string& why)
{
    // cli::parse expects the shape of main's argv, so a program name goes first and a null pointer
    // last. The pointers lead into words, which must stay unchanged until the parse is done.
    std::vector<std::string> words = {"plclink"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    cli::CommandLine line;
    if (!cli::parse(static_cast<int>(words.size()), argv.data(), {{"com", true}, {"mux", true}}, line, why))
        return false;
    cmd.help = line.help;
    cmd.version = line.version;
    // Help and version need no command, so they return before the operands are looked at.
    if (cmd.help || cmd.version)
        return true;
    long v = 0;
    // Values are stored in turn, so a later entry for the same option replaces the earlier one.
    for (const cli::Given& g : line.options) {
        if (!cli::integer(g, 1, g.name == "com" ? 4 : 31, v, why))
            return false;
        (g.name == "com" ? cmd.com : cmd.mux) = static_cast<int>(v);
    }
    if (line.operands.empty()) {
        why = "a command is missing";
        return false;
    }
    cmd.name = line.operands[0];
    const std::vector<std::string> rest(line.operands.begin() + 1, line.operands.end());
    const std::string& n = cmd.name;
    if (n != "info" && n != "state" && n != "read" && n != "readw" && n != "write" && n != "writew") {
        why = "unknown command " + n;
        return false;
    }
    // Says what the operand at k must be, naming what was given.
    auto bad = [&](std::size_t k, const char* what) {
        why = n + ": " + what + (k < rest.size() ? ", not \"" + rest[k] + "\"" : "");
        return false;
    };
    // "info extra" gives: info: takes no arguments, not "extra".
    if (n == "info" || n == "state")
        return rest.empty() || bad(0, "takes no arguments");
    if (rest.empty() || !parse_block(rest[0], cmd))
        return bad(0, "BLOCK must be DB0..DB255 or DX0..DX255");
    if (rest.size() < 2 || !to_long(rest[1], 0, 65535, v))
        return bad(1, "the data word number must be 0..65535");
    cmd.start = static_cast<std::uint16_t>(v);
    if (n == "read") {
        if (rest.size() < 3 || !to_long(rest[2], 1, 32767, v))
            return bad(2, "COUNT must be 1..32767");
        cmd.count = static_cast<std::uint16_t>(v);
        return rest.size() == 3 || bad(3, "takes BLOCK START COUNT");
    }
    if (n == "readw")
        return rest.size() == 2 || bad(2, "takes BLOCK WORD");
    if (n == "writew") {
        // The range covers signed and unsigned notation: -2 and 65534 both end up as 0xFFFE.
        if (rest.size() < 3 || !to_long(rest[2], -32768, 65535, v))
            return bad(2, "DECIMAL must be -32768..65535");
        cmd.words.push_back(static_cast<std::uint16_t>(v));
        return rest.size() == 3 || bad(3, "takes BLOCK WORD DECIMAL");
    }
    // The size test comes first because rest.size() - 2 would wrap around for fewer than two
    // operands. The index given to bad is past the end, so no operand is quoted.
    if (rest.size() < 3 || rest.size() - 2 > 32767)
        return bad(rest.size(), "needs 1 to 32767 HEXWORDs");
    for (std::size_t k = 2; k < rest.size(); ++k) {
        // The length is checked apart from the value: "00001" would fit the range but has five
        // digits.
        if (rest[k].size() > 4 || !to_long(rest[k], 0, 0xFFFF, v, 16))
            return bad(k, "HEXWORD must be 1 to 4 hex digits");
        cmd.words.push_back(static_cast<std::uint16_t>(v));
    }
    return true;
}
