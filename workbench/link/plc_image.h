// The fuzzy system's image in the PLC data block: the address table, the
// header and the records of both layouts, byte for byte. Pure encoding and
// decoding; nothing here talks to the PLC or the user.
#pragma once

#include "project.h"

#include <cstdint>

// offs[IntFlg][i]: data-word numbers and record sizes of one layout.
enum : int {
    offs_status = 0,
    offs_header = 1,
    offs_input = 2,
    offs_input_words = 3,
    offs_output = 4,
    offs_output_words = 5,
    offs_rules = 6,
};
extern const std::uint16_t offs[2][7];

constexpr std::uint16_t probe_word = 1370;  // readable only in a floating-point block
constexpr std::uint16_t input_values_word = 2;
// Where the fuzzy block writes its outputs, by layout: output o at 22 + 2o
// (KG) or 12 + o (KF), after the inputs and before the status word.
constexpr std::uint16_t output_values_word[2] = {22, 12};
constexpr int header_bytes = 16;
constexpr int name_bytes = 8;
constexpr int group_rules = 10;
constexpr int group_bytes = group_rules * RULE_WIDTH;  // 140
constexpr int group_words = group_bytes / 2;
constexpr int max_record_bytes = 190;
constexpr std::uint16_t empty_marker = 0xA55A;

// Bytes of one record in a layout (0 floating point, 1 integer).
int input_record_bytes(int layout);
int output_record_bytes(int layout);

// The header as it stands in the block.
struct plc_header {
    std::int16_t useinp = 0, useout = 0, userule = 0;
    char name[name_bytes + 1] = {};  // up to 8 characters, zero-terminated
    std::uint8_t name_raw[name_bytes] = {};
    std::uint16_t checksum = 0;      // the field as stored (low byte first)

    std::uint16_t name_sum() const;  // sum of the name bytes taken as signed
    bool name_zero() const;
    bool empty() const { return name_zero() && checksum == empty_marker; }
    bool valid() const { return name_sum() == checksum; }
};

// The system name: projname up to its first '.'.
void system_name(const fuzzy_project& p, char* out, int size);
std::uint16_t name_checksum(const std::uint8_t name[name_bytes]);

void encode_header(const fuzzy_project& p, std::uint8_t out[header_bytes]);
plc_header decode_header(const std::uint8_t in[header_bytes]);
// "free", the stored name, or "unvalid", as the status screen names it.
const char* header_state(const plc_header& h);

// A float as a KF value: truncated toward zero, low 16 bits.
std::uint16_t kf_of(double value);
// The slope of a ramp of width trunc(to - from): 65535 / width, or 0.
std::uint16_t ramp_slope(float from, float to);

// Records of input k / output o in a layout; out holds the record's bytes
// (the pad byte is 0).
void encode_input(const fuzzy_project& p, int k, int layout, std::uint8_t* out);
void encode_output(const fuzzy_project& p, int o, int layout, std::uint8_t* out);
void encode_rule_group(const fuzzy_project& p, int g, std::uint8_t out[group_bytes]);

// Decode into the project's tables; false (and nothing written) when the
// record's membership-function count is outside 0..7.
bool decode_input(const std::uint8_t* in, int layout, int k, fuzzy_project& p);
bool decode_output(const std::uint8_t* in, int layout, int o, fuzzy_project& p);
void decode_rule_group(const std::uint8_t in[group_bytes], int g, fuzzy_project& p);

// How the ranges in use fit the integer layout: all within 16 bits, some
// narrower than 100 (they lose precision), or some beyond 16 bits.
enum integer_fit { ranges_fit, ranges_narrow, ranges_outside };
integer_fit integer_ranges(const fuzzy_project& p);

// Whether output o that the PLC computed from the image (plc, as its output
// word holds it) differs from the workbench's own value host by more than
// the layout accounts for. In floating point the tables, the inputs and the
// output each lose their last KG bit, which moves an output by far less
// than 2^-16 of its range; the integer layout also truncates the output
// word, so there any value the host's would truncate to within that margin
// agrees.
bool plc_output_differs(float host, float plc, const fuzzy_project& p, int o, int layout);

// Whether the header's counts fit the project's tables.
bool header_counts_fit(const plc_header& h);
// Whether every used rule entry names -1 or one of its variable's functions.
bool rules_fit(const fuzzy_project& p);
// Corners clamped into the range, then ordered: crossed inner corners meet.
void repair_input(fuzzy_project& p, int k);
