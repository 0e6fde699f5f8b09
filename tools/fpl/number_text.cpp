#include "number_text.h"

#include <charconv>
#include <cmath>

const char* parse_number(const char* s, const char* end, float& value)
{
    const char* start = s;
    if (s < end && *s == '+' && s + 1 < end && *(s + 1) != '-')
        ++s;
    auto [next, ec] = std::from_chars(s, end, value, std::chars_format::general);
    if (ec != std::errc() || next == s || !std::isfinite(value))
        return start;
    return next;
}
