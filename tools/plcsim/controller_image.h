// The controller in the fuzzy block's data block, read as the function block
// itself reads it: both layouts, word by word, with the block's own number
// formats, into the tables the core's inference evaluates. It shares no code
// with the workbench's encoder, so that an image the workbench writes wrongly
// is computed wrongly here too, as it would be in a PLC.
#pragma once

#include "plc_memory.h"
#include "project.h"

#include <cstdint>

// Data-word numbers of one layout of the image.
struct ImageLayout {
    std::uint16_t status, header, input, input_words, output, output_words, rules;
    // Input k stands at values + k * value_words, output o at outputs + o * value_words.
    std::uint16_t values, outputs, value_words;
    bool integer;
};

// The layout of a block: integer when it has no data word 1370.
const ImageLayout& image_layout(const DataBlock& block);

// Fills the counts, ranges, membership functions, singletons and rules of
// out from the block (names are not read: the block computes without them).
// False, out untouched, when the block holds no controller it can run: the
// status word is not -1, the header is empty or its checksum wrong, a count
// or a record's function count lies beyond the tables, a record lies beyond
// the block, or a rule names a function its variable does not have.
bool read_controller(const PlcMemory& memory, const DataBlock& block, fuzzy_project& out);

// A value of the block at word (an input or an output): a KG pair, or a
// KF word written truncated toward zero and held within -32768..32767.
double read_value(const PlcMemory& memory, const DataBlock& block, const ImageLayout& layout, std::uint16_t word);
void write_value(PlcMemory& memory, const DataBlock& block, const ImageLayout& layout, std::uint16_t word,
                 double value);
