/*
 * Converts between the PLC's byte layouts and native values by moving bytes and bits, with no
 * arithmetic on the numbers themselves. A KG value holds exponent, sign and mantissa in that byte
 * order; kg_to_float and float_to_kg take it apart and rebuild it, and report range errors through
 * the shared wandel_error. The bit helpers treat bits[0] as the lowest bit of the byte.
 */
#include "plc_numbers.h"

#include <bit>
#include <cstring>

std::uint16_t wandel_error = 0;

namespace {

void kg_bytes(std::uint32_t kg, std::uint8_t b[4])
{
    std::memcpy(b, &kg, 4);
}

std::uint32_t kg_value(const std::uint8_t b[4])
{
    std::uint32_t kg;
    std::memcpy(&kg, b, 4);
    return kg;
}

constexpr std::uint32_t mantissa_bits = 0x7FFFFF;
constexpr float kg_largest = 1.701412e38f;

} // namespace

std::uint16_t kf_integer(std::uint16_t word)
{
    return static_cast<std::uint16_t>((word << 8) | (word >> 8));
}

float kg_to_float(std::uint32_t kg)
{
    std::uint8_t b[4];
    kg_bytes(kg, b);
    if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0)
        return 0.0f;
    const int exponent = static_cast<std::int8_t>(b[0]);
    if (exponent < -124) {
        wandel_error = 1;
        return 0.0f;
    }
    const std::uint32_t sign = b[1] >> 7;
    std::uint32_t mantissa = ((std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3]) & mantissa_bits;
    // A negative number stores its mantissa inverted: BF FF FF after the exponent gives back
    // 0x400000.
    if (sign)
        mantissa = ~mantissa & mantissa_bits;
    // The leading mantissa bit becomes IEEE's hidden bit.
    const std::uint32_t fraction = (mantissa << 1) & mantissa_bits;
    // KG mantissas lie between 0.5 and 1, IEEE's between 1 and 2, so the bias is 126: exponent 1
    // becomes 127, and 01 40 00 00 reads as 1.0.
    const std::uint32_t biased = static_cast<std::uint32_t>(exponent + 126);
    wandel_error = 0;
    return std::bit_cast<float>((sign << 31) | (biased << 23) | fraction);
}

std::uint32_t float_to_kg(float value)
{
    if (value == 0.0f) {
        const std::uint8_t zero[4] = {0x80, 0, 0, 0};
        return kg_value(zero);
    }
    if (value < -kg_largest) {
        wandel_error = 1;
        const std::uint8_t lowest[4] = {0x7F, 0x80, 0, 0};
        return kg_value(lowest);
    }
    if (value > kg_largest) {
        wandel_error = 1;
        const std::uint8_t highest[4] = {0x7F, 0x7F, 0xFF, 0xFF};
        return kg_value(highest);
    }
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t sign = bits >> 31;
    // IEEE's hidden bit is written out as 0x400000, which pushes out the lowest fraction bit.
    std::uint32_t mantissa = 0x400000 | ((bits & mantissa_bits) >> 1);
    if (sign)
        mantissa = ~mantissa & mantissa_bits;
    const std::uint8_t b[4] = {
        static_cast<std::uint8_t>(((bits >> 23) & 0xFF) - 126),
        static_cast<std::uint8_t>((sign << 7) | ((mantissa >> 16) & 0x7F)),
        static_cast<std::uint8_t>(mantissa >> 8),
        static_cast<std::uint8_t>(mantissa),
    };
    wandel_error = 0;
    return kg_value(b);
}

std::uint8_t testbit(std::uint8_t byte, std::uint8_t bit)
{
    return (byte >> bit) & 1;
}

void byte_boolean(std::uint8_t byte, std::uint8_t bits[8])
{
    for (int i = 0; i < 8; ++i)
        bits[i] = testbit(byte, static_cast<std::uint8_t>(i));
}

std::uint8_t boolean_byte(const std::uint8_t bits[8])
{
    std::uint8_t byte = 0;
    // Going down from index 7 leaves bits[0] in bit 0; a nonzero entry counts as 1.
    for (int i = 7; i >= 0; --i)
        byte = static_cast<std::uint8_t>((byte << 1) | (bits[i] != 0));
    return byte;
}
