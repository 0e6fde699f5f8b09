#include "plclink_args.h"

#include <cctype>
#include <charconv>

const char* const plclink_usage =
    "usage: plclink [--com 1..4] [--mux CHANNEL] COMMAND\n"
    "commands:\n"
    "  info                          CPU identification\n"
    "  state                         RUN or STOP and the state word\n"
    "  read BLOCK START COUNT        COUNT data words from START (BLOCK: DB130, DX7)\n"
    "  readw BLOCK WORD              one data word, signed decimal\n"
    "  write BLOCK START HEXWORD...  data words from START, four hex digits each\n"
    "  writew BLOCK WORD DECIMAL     one data word\n";

namespace {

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
    if (s.size() < 3)
        return false;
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
    std::size_t i = 0;
    long v = 0;
    for (; i < args.size() && args[i].rfind("--", 0) == 0; i += 2) {
        const bool has_value = i + 1 < args.size();
        if (args[i] == "--com" && has_value && to_long(args[i + 1], 1, 4, v)) {
            cmd.com = static_cast<int>(v);
        } else if (args[i] == "--mux" && has_value && to_long(args[i + 1], 1, 31, v)) {
            cmd.mux = static_cast<int>(v);
        } else {
            why = "bad option " + args[i];
            return false;
        }
    }
    if (i >= args.size()) {
        why = "no command";
        return false;
    }
    cmd.name = args[i++];
    const std::vector<std::string> rest(args.begin() + static_cast<long>(i), args.end());
    auto need = [&](bool ok, const char* what) {
        if (!ok)
            why = what;
        return ok;
    };
    if (cmd.name == "info" || cmd.name == "state")
        return need(rest.empty(), "this command takes no arguments");
    if (!need(!rest.empty() && parse_block(rest[0], cmd), "BLOCK must be DB0..DB255 or DX0..DX255"))
        return false;
    if (!need(rest.size() >= 2 && to_long(rest[1], 0, 65535, v), "bad data word number"))
        return false;
    cmd.start = static_cast<std::uint16_t>(v);
    if (cmd.name == "read") {
        if (!need(rest.size() == 3 && to_long(rest[2], 1, 32767, v), "COUNT must be 1..32767"))
            return false;
        cmd.count = static_cast<std::uint16_t>(v);
        return true;
    }
    if (cmd.name == "readw")
        return need(rest.size() == 2, "readw takes BLOCK WORD");
    if (cmd.name == "writew") {
        if (!need(rest.size() == 3 && to_long(rest[2], -32768, 65535, v), "DECIMAL must be -32768..65535"))
            return false;
        cmd.words.push_back(static_cast<std::uint16_t>(v));
        return true;
    }
    if (cmd.name == "write") {
        if (!need(rest.size() >= 3 && rest.size() - 2 <= 32767, "write needs at least one HEXWORD"))
            return false;
        for (std::size_t k = 2; k < rest.size(); ++k) {
            if (!need(rest[k].size() <= 4 && to_long(rest[k], 0, 0xFFFF, v, 16), "HEXWORD must be 1 to 4 hex digits"))
                return false;
            cmd.words.push_back(static_cast<std::uint16_t>(v));
        }
        return true;
    }
    why = "unknown command " + cmd.name;
    return false;
}
