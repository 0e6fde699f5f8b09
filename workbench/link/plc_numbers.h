// The PLC's number formats: KF words, KG floating point, bits of a byte.
#pragma once

#include <cstdint>

// Error flag of the KG conversions: 1 after an out-of-range conversion, 0
// after a good one.
extern std::uint16_t wandel_error;

// The word with its two bytes exchanged.
std::uint16_t kf_integer(std::uint16_t word);

// A KG value is the 32-bit quantity whose bytes in memory, lowest address
// first, are the four bytes in PLC order. Both set wandel_error.
float kg_to_float(std::uint32_t kg);
std::uint32_t float_to_kg(float value);

std::uint8_t testbit(std::uint8_t byte, std::uint8_t bit);
void byte_boolean(std::uint8_t byte, std::uint8_t bits[8]);
std::uint8_t boolean_byte(const std::uint8_t bits[8]);
