/*
 * Reads the fuzzy system in a data block by handing its records to the decoder of plc_image.h.
 * words_at turns each stretch of data words into bytes, high byte first, and the decoder fills a
 * local project from them: header, inputs, outputs, then rule groups. The caller's project is
 * assigned only once the rules have passed too.
 */
#include "fuzzy_image.h"

#include "plc_image.h"

#include <vector>

namespace {

// Data words of the block as the link would read them: PLC byte order.
// Words past the block's end read as zero.
std::vector<std::uint8_t> words_at(const PlcMemory& memory, const DataBlock& block, int first, int count)
{
    // The buffer has its full size and is zeroed, so a decoder gets a whole record even where the
    // block ends early.
    std::vector<std::uint8_t> out(2 * std::size_t(count), 0);
    for (int i = 0; i < count && first + i < block.words; ++i) {
        const std::uint16_t w = memory.data_word(block, std::uint16_t(first + i));
        out[2 * i] = std::uint8_t(w >> 8);
        out[2 * i + 1] = std::uint8_t(w);
    }
    return out;
}

} // namespace

bool read_fuzzy_image(const PlcMemory& memory, const DataBlock& block, fuzzy_project& out)
{
    const int layout = block.words > probe_word ? 0 : 1;
    const std::uint16_t* at = offs[layout];
    // The length is tested first, so the status word is read only from a block that reaches past
    // the header.
    if (block.words <= at[offs_header] + header_bytes / 2 || memory.data_word(block, at[offs_status]) != 0xFFFF)
        return false;
    // The temporary vector lives until the end of this statement, so its data is valid only during
    // the call.
    const plc_header h = decode_header(words_at(memory, block, at[offs_header], header_bytes / 2).data());
    if (h.empty() || !h.valid() || !header_counts_fit(h))
        return false;
    fuzzy_project p;
    set_name(p.projname, sizeof p.projname, h.name);
    p.useinp = h.useinp;
    p.useout = h.useout;
    p.userule = h.userule;
    for (int k = 0; k < p.useinp; ++k) {
        const auto record = words_at(memory, block, at[offs_input] + at[offs_input_words] * k, at[offs_input_words]);
        if (!decode_input(record.data(), layout, k, p))
            return false;
        repair_input(p, k);
    }
    for (int o = 0; o < p.useout; ++o) {
        const auto record = words_at(memory, block, at[offs_output] + at[offs_output_words] * o, at[offs_output_words]);
        if (!decode_output(record.data(), layout, o, p))
            return false;
    }
    // A last group that is only partly filled is decoded too; with no rules the loop does not run.
    for (int g = 0; g * group_rules < p.userule; ++g)
        decode_rule_group(words_at(memory, block, at[offs_rules] + group_words * g, group_words).data(), g, p);
    if (!rules_fit(p))
        return false;
    out = p;
    return true;
}
