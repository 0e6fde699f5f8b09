/*
 * Parses a fault given as KIND@N: the position after the last @ is read first, then the kind with
 * its value, if it has one.
 */
#include "faults.h"

#include <cstdlib>

namespace {

bool parse_number(const std::string& s, int base, long max, long& out)
{
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, base);
    // Trailing characters are refused because end must reach the terminator. A number too large
    // for long comes back as LONG_MAX and fails the limit.
    return !s.empty() && *end == 0 && out >= 0 && out <= max;
}

} // namespace

bool parse_fault(const std::string& text, Fault& out, std::string& error)
{
    // Set up front so that each failing return carries it; only success clears it.
    error = "fault must be silent, nak, junk, code=XX, slow=MS or echo, then @N: " + text;
    const auto at = text.rfind('@');
    if (at == std::string::npos)
        return false;
    const std::string kind = text.substr(0, at);
    long n = 0;
    if (!parse_number(text.substr(at + 1), 10, 1000000, n))
        return false;
    // From here on out is overwritten, even if the kind then proves unknown. "code=1F@3" gives at
    // 3 and value 31.
    out = Fault{};
    out.at = unsigned(n);
    long v = 0;
    if (kind == "silent")
        out.kind = Fault::silent;
    else if (kind == "nak")
        out.kind = Fault::nak;
    else if (kind == "junk")
        out.kind = Fault::junk;
    else if (kind == "echo")
        out.kind = Fault::echo;
    else if (kind.rfind("code=", 0) == 0 && parse_number(kind.substr(5), 16, 255, v))
        out.kind = Fault::code, out.value = int(v);
    else if (kind.rfind("slow=", 0) == 0 && parse_number(kind.substr(5), 10, 600000, v))
        out.kind = Fault::slow, out.value = int(v);
    else
        return false;
    error.clear();
    return true;
}
