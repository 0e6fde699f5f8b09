/*
 * Decodes the controller a data block holds into a fuzzy_project, and reads or writes single
 * process values in the block's number format. read_controller takes the layout from the block's
 * length, then checks the status word and header before it reads inputs, outputs and rules. That
 * order matters: the header gives the record counts, and the records give the function counts that
 * the rule entries are checked against. Everything is gathered in a local project and copied to
 * the caller's only after the last check.
 */
#include "controller_image.h"

#include "fuzzy_block.h"

#include <cmath>

namespace {

// The sections follow each other without gaps: ten input records of 95 words run from 74 to 1023,
// four output records of 53 words from 1024 to 1235, and the rules start at 1236. The integer
// layout adds up the same way: 49 + 10 * 65 = 699 and 699 + 4 * 44 = 875.
constexpr ImageLayout floating_layout = {30, 31, 74, 95, 1024, 53, 1236, 2, 22, 2, false};
constexpr ImageLayout integer_layout = {16, 17, 49, 65, 699, 44, 875, 2, 12, 1, true};
constexpr std::uint16_t header_words = 8;
constexpr std::uint16_t group_words = 70;
constexpr int group_rules = 10;
constexpr std::uint16_t empty_marker_word = 0x5AA5; // bytes 5A A5

// Reads the words of the block one by one, knowing where it ends.
class Words {
public:
    Words(const PlcMemory& memory, const DataBlock& block) : memory_(memory), block_(block) {}
    // The sum is taken in 32 bits, so it cannot wrap at 65536. word() narrows its index to 16 bits
    // and checks nothing, so callers ask here first.
    bool holds(std::uint32_t first, std::uint32_t count) const { return first + count <= block_.words; }
    std::uint16_t word(std::uint32_t w) const { return memory_.data_word(block_, std::uint16_t(w)); }
    std::int16_t kf(std::uint32_t w) const { return std::int16_t(word(w)); }
    double kg(std::uint32_t w) const { return kg_decode(std::uint32_t(word(w)) << 16 | word(w + 1)); }
    // Byte i counted from word w, in the PLC's order (high byte first).
    std::uint8_t byte(std::uint32_t w, std::uint32_t i) const
    {
        const std::uint16_t v = word(w + i / 2);
        // An even i is the high byte: byte 3 counted from w is the low byte of word w + 1.
        return std::uint8_t(i % 2 ? v : v >> 8);
    }

private:
    const PlcMemory& memory_;
    const DataBlock& block_;
};

// The eight header words are three counts, eight name bytes and the checksum. The counts go into p
// before they are checked, so p is of no use to the caller after false.
bool usable_header(const Words& in, std::uint16_t at, fuzzy_project& p)
{
    bool named = false;
    int sum = 0;
    for (std::uint32_t i = 0; i < 8; ++i) {
        const std::uint8_t b = in.byte(at + 3, i);
        named = named || b;
        // Name bytes are summed as signed values, so 0x80 and above subtract. A name of just "AB"
        // gives 65 + 66 = 131 = 0x0083, which the checksum word holds as 0x8300.
        sum += std::int8_t(b);
    }
    const std::uint16_t field = in.word(at + 7);
    if (!named && field == empty_marker_word)
        return false; // prepared, but nothing loaded yet
    // The checksum stands low byte first.
    if (std::uint16_t(field << 8 | field >> 8) != std::uint16_t(sum))
        return false;
    p.useinp = in.kf(at);
    p.useout = in.kf(at + 1);
    p.userule = in.kf(at + 2);
    return p.useinp >= 0 && p.useinp <= MAX_INPUTS && p.useout >= 0 && p.useout <= MAX_OUTPUTS && p.userule >= 0
        && p.userule <= MAX_RULES;
}

bool count_fits(int n) { return n >= 0 && n <= MAX_MBF; }

// The inner corners of the integer layout are carried as slopes: a ramp
// of 65535 / slope, vertical when the slope is 0.
float ramp_end(float corner, std::int16_t slope, int direction)
{
    // A slope of 13107 gives a ramp of 5: from corner 0 upwards (direction 1) it ends at 5, from
    // corner 100 downwards (direction -1) at 95. The test for 0 also keeps the division defined.
    return slope ? float(corner + direction * 65535.0 / slope) : corner;
}

bool read_input(const Words& in, const ImageLayout& l, int k, fuzzy_project& p)
{
    // Input 2 of the floating layout starts at 74 + 2 * 95 = 264. The whole record must lie in the
    // block before its first word, the function count, is read.
    const std::uint32_t at = l.input + std::uint32_t(l.input_words) * k;
    if (!in.holds(at, l.input_words) || !count_fits(in.kf(at)))
        return false;
    p.usembi[k] = in.kf(at);
    for (int j = 0; j < MAX_MBF; ++j) {
        mbf& m = p.eing_memb[k][j];
        if (l.integer) {
            // Each function takes four words: the two outer corners, then the two slopes. m[0] and
            // m[3] must be set first, since the inner corners are reckoned from them.
            const std::uint32_t f = at + 3 + 4 * j;
            m[0] = in.kf(f);
            m[3] = in.kf(f + 1);
            m[1] = ramp_end(m[0], in.kf(f + 2), 1);
            m[2] = ramp_end(m[3], in.kf(f + 3), -1);
        } else {
            // The count takes one word and the two range limits two each, so the functions start
            // at word 5, with four KG corners in eight words. Function 1 starts at word 13.
            for (int c = 0; c < 4; ++c)
                m[c] = float(in.kg(at + 5 + 8 * j + 2 * c));
        }
    }
    p.gri[k][0] = float(l.integer ? in.kf(at + 1) : in.kg(at + 1));
    p.gri[k][1] = float(l.integer ? in.kf(at + 2) : in.kg(at + 3));
    return true;
}

bool read_output(const Words& in, const ImageLayout& l, int o, fuzzy_project& p)
{
    const std::uint32_t at = l.output + std::uint32_t(l.output_words) * o;
    if (!in.holds(at, l.output_words) || !count_fits(in.kf(at)))
        return false;
    p.usembo[o] = in.kf(at);
    // An output function is a single value, so it takes one word or one KG pair. All MAX_MBF
    // places are read, also those past the count.
    for (int j = 0; j < MAX_MBF; ++j)
        p.ausg_memb[o][j] = float(l.integer ? in.kf(at + 3 + j) : in.kg(at + 5 + 2 * j));
    p.gro[o][0] = float(l.integer ? in.kf(at + 1) : in.kg(at + 1));
    p.gro[o][1] = float(l.integer ? in.kf(at + 2) : in.kg(at + 3));
    return true;
}

// Needs the counts in p from the header and from every record in use. Rule 23 is the fourth rule
// of group 2, which starts at word 1236 + 2 * 70 = 1376 in the floating layout.
bool read_rules(const Words& in, const ImageLayout& l, fuzzy_project& p)
{
    for (int r = 0; r < p.userule; ++r) {
        const std::uint32_t group = l.rules + std::uint32_t(group_words) * (r / group_rules);
        if (!in.holds(group, group_words))
            return false;
        // The cast to signed char turns a byte 0xFF into the -1 that the check below lets through.
        for (int e = 0; e < RULE_WIDTH; ++e)
            p.usebase[r][e] = static_cast<signed char>(in.byte(group, std::uint32_t(RULE_WIDTH * (r % group_rules) + e)));
        for (int e = 0; e < RULE_WIDTH; ++e) {
            const int entry = p.usebase[r][e];
            const bool input = e < MAX_INPUTS;
            const int var = input ? e : e - MAX_INPUTS;
            if (var >= (input ? p.useinp : p.useout))
                continue; // a slot of a variable the controller does not have
            // Valid entries run from 0 to the variable's function count less one. For a variable
            // with no functions only -1 passes.
            if (entry != -1 && (entry < 0 || entry >= (input ? p.usembi[var] : p.usembo[var])))
                return false;
        }
    }
    return true;
}

} // namespace

const ImageLayout& image_layout(const DataBlock& block)
{
    // A block of 1371 words is the shortest one read as floating.
    return block.words > 1370 ? floating_layout : integer_layout;
}

bool read_controller(const PlcMemory& memory, const DataBlock& block, fuzzy_project& out)
{
    const ImageLayout& l = image_layout(block);
    const Words in(memory, block);
    // The header lies directly behind the status word in both layouts, so a block that holds the
    // header holds the status word too.
    if (!in.holds(l.header, header_words) || in.word(l.status) != 0xFFFF)
        return false;
    fuzzy_project p;
    if (!usable_header(in, l.header, p))
        return false;
    for (int k = 0; k < p.useinp; ++k)
        if (!read_input(in, l, k, p))
            return false;
    for (int o = 0; o < p.useout; ++o)
        if (!read_output(in, l, o, p))
            return false;
    if (!read_rules(in, l, p))
        return false;
    out = p;
    return true;
}

double read_value(const PlcMemory& memory, const DataBlock& block, const ImageLayout& layout, std::uint16_t word)
{
    const Words in(memory, block);
    // A value that would reach past the block's end reads as 0, and write_value drops it, so a KG
    // pair is never half written.
    if (!in.holds(word, layout.value_words))
        return 0.0;
    return layout.integer ? in.kf(word) : in.kg(word);
}

void write_value(PlcMemory& memory, const DataBlock& block, const ImageLayout& layout, std::uint16_t word,
                 double value)
{
    if (std::uint32_t(word) + layout.value_words > block.words)
        return;
    if (layout.integer) {
        // fmin and fmax pass over a NaN and would turn it into 32767, so it is made 0 first. The
        // limits keep the cast to 16 bits defined: 12.9 becomes 12, -12.9 becomes -12 and 40000
        // becomes 32767.
        const double c = std::isnan(value) ? 0.0 : std::fmax(-32768.0, std::fmin(32767.0, std::trunc(value)));
        memory.set_data_word(block, word, std::uint16_t(std::int16_t(c)));
    } else {
        const std::uint32_t kg = kg_encode(value);
        memory.set_data_word(block, word, std::uint16_t(kg >> 16));
        memory.set_data_word(block, std::uint16_t(word + 1), std::uint16_t(kg));
    }
}
