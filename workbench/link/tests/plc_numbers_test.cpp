/*
 * Checks the conversion between the host's floats and the PLC's four-byte KG numbers, the byte
 * swap of KF words and the bit helpers. The float conversions report through the global
 * wandel_error, so the tests preset it to odd values to tell whether a call set it, cleared it or
 * left it alone. The small helpers copy raw memory, which lets the cases list PLC bytes in the
 * order they are stored.
 */
#include "link_library.h"
#include "plc_numbers.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using Bytes = std::array<std::uint8_t, 4>;

std::uint32_t kg(Bytes b)
{
    std::uint32_t v;
    std::memcpy(&v, b.data(), 4);
    return v;
}

Bytes bytes(std::uint32_t v)
{
    Bytes b;
    std::memcpy(b.data(), &v, 4);
    return b;
}

struct KgCase {
    float value;
    Bytes plc;
    std::uint16_t error;
};

TEST(PlcNumbers, FloatToKg)
{
    // The first byte is the exponent and the other three the fraction: 1.0 is 0.5 times 2 to the
    // 1, so 01 and 40 00 00. The values of 2e38 exceed the range and are held at its ends with the
    // flag set.
    const KgCase cases[] = {
        {1.0f, {0x01, 0x40, 0x00, 0x00}, 0},
        {-1.0f, {0x01, 0xBF, 0xFF, 0xFF}, 0},
        {0.5f, {0x00, 0x40, 0x00, 0x00}, 0},
        {2e38f, {0x7F, 0x7F, 0xFF, 0xFF}, 1},
        {-2e38f, {0x7F, 0x80, 0x00, 0x00}, 1},
    };
    for (const auto& c : cases) {
        wandel_error = 7;
        EXPECT_EQ(bytes(float_to_kg(c.value)), c.plc) << c.value;
        EXPECT_EQ(wandel_error, c.error) << c.value;
    }
    wandel_error = 7;
    EXPECT_EQ(bytes(float_to_kg(0.0f)), (Bytes{0x80, 0, 0, 0}));
    EXPECT_EQ(wandel_error, 7) << "zero leaves the flag alone";
}

TEST(PlcNumbers, KgToFloat)
{
    wandel_error = 1;
    EXPECT_EQ(kg_to_float(kg({0x01, 0x40, 0x00, 0x00})), 1.0f);
    EXPECT_EQ(wandel_error, 0);
    EXPECT_EQ(kg_to_float(kg({0x01, 0xBF, 0xFF, 0xFF})), -1.0f);
    EXPECT_EQ(kg_to_float(kg({0x80, 0x00, 0x00, 0x00})), 0.0f);
    // Both patterns read as 0.0 but differ in the flag: exponent byte 80 reports an error, while
    // four zero bytes leave the flag as it was.
    EXPECT_EQ(wandel_error, 1) << "the PLC's zero is below the range";
    wandel_error = 5;
    EXPECT_EQ(kg_to_float(0), 0.0f);
    EXPECT_EQ(wandel_error, 5);
}

TEST(PlcNumbers, RoundTripLosesOnlyTheLowestFractionBit)
{
    for (float v : {3.14159f, -271.828f, 1e-20f, 123456.7f, -0.001f}) {
        const float back = kg_to_float(float_to_kg(v));
        std::uint32_t a, b;
        std::memcpy(&a, &v, 4);
        std::memcpy(&b, &back, 4);
        // The KG fraction has one bit less than a float's, so the comparison clears the lowest bit
        // of the original.
        EXPECT_EQ(a & ~1u, b) << v;
    }
}

TEST(PlcNumbers, KfAndBits)
{
    const std::uint8_t word[2] = {0x12, 0x34};
    std::uint16_t w;
    std::memcpy(&w, word, 2);
    const std::uint16_t swapped = kf_integer(w);
    std::uint8_t out[2];
    std::memcpy(out, &swapped, 2);
    EXPECT_EQ(out[0], 0x34);
    EXPECT_EQ(out[1], 0x12);

    EXPECT_EQ(testbit(0x80, 7), 1);
    EXPECT_EQ(testbit(0x80, 6), 0);
    std::uint8_t bits[8];
    byte_boolean(0xA5, bits);
    const std::uint8_t want[8] = {1, 0, 1, 0, 0, 1, 0, 1};
    EXPECT_EQ(std::memcmp(bits, want, 8), 0);
    // Any nonzero byte counts as a set bit, so 9 and 200 give 0x81.
    const std::uint8_t loose[8] = {9, 0, 0, 0, 0, 0, 0, 200};
    EXPECT_EQ(boolean_byte(loose), 0x81);
    EXPECT_EQ(boolean_byte(bits), 0xA5);
}

} // namespace
