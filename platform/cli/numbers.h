// Numbers as every program reads them from its command line and its input
// files: an optional sign, digits with an optional point and exponent, read
// straight into the type that keeps them (a float is not rounded twice). No
// hexadecimal, no "inf" or "nan", nothing beyond the type's range.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace cli {

// The number at the start of [s, end) in value: the end of its text, or s
// when none stands there.
template <class T>
const char* read_number(const char* s, const char* end, T& value)
{
    const char* digits = s < end && *s == '+' && s + 1 < end && s[1] != '-' ? s + 1 : s;
    T v{};
    const auto [next, ec] = std::from_chars(digits, end, v, std::chars_format::general);
    if (ec != std::errc() || next == digits || !std::isfinite(v))
        return s;
    value = v;
    return next;
}

// text as one number, blanks and tabs around it allowed.
template <class T>
bool whole_number(const std::string& text, T& value)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return false;
    const std::size_t last = text.find_last_not_of(" \t\r") + 1;
    const char* s = text.data() + first;
    const char* e = text.data() + last;
    return read_number(s, e, value) == e;
}

}  // namespace cli
