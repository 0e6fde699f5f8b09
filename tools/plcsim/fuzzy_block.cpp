/*
 * Converts KG numbers, supplies input values from a wave or a table, and runs the controller held
 * in a data block. An InputSource is opened once and then asked for values at each step.
 * FuzzyBlock::load copies the controller out of the block, and run evaluates that copy on the
 * inputs it reads back from the block, so load must have succeeded first. The block is looked up
 * anew in each call; while it does not exist, reads give defaults and writes do nothing.
 */
#include "fuzzy_block.h"

#include "archive_store.h"
#include "controller_image.h"
#include "inference.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "cli/numbers.h"
#include "files/files.h"

// 1.0 is 0.5 * 2^1, so the exponent byte is 1, the mantissa 0.5 * 2^23 = 0x400000 and the result
// 0x01400000. Zero, NaN and the infinities all become the zero pattern 0x80000000.
std::uint32_t kg_encode(double v)
{
    if (v == 0.0 || !std::isfinite(v))
        return 0x80000000u;
    int e = 0;
    const double f = std::frexp(v, &e); // v = f * 2^e, 0.5 <= |f| < 1
    auto m = static_cast<std::int32_t>(std::trunc(std::ldexp(f, 23)));
    // -1.0 arrives as -0.5 * 2^1 and leaves as -1 * 2^0, which is 0x00800000. This has to precede
    // the range checks, because it changes e: -2^127 fits only after this step.
    if (m == -(1 << 22)) { // -0.5 is written as -1 * 2^(e-1), keeping bit 22 clear
        m = -(1 << 23);
        --e;
    }
    // Values too large are held at the largest number of their sign, and values too small become
    // zero.
    if (e > 127)
        return v > 0 ? 0x7F7FFFFFu : 0x7F800000u;
    if (e < -128)
        return 0x80000000u;
    return std::uint32_t(std::uint8_t(e)) << 24 | (std::uint32_t(m) & 0xFFFFFFu);
}

double kg_decode(std::uint32_t kg)
{
    const int e = static_cast<std::int8_t>(kg >> 24);
    std::int32_t m = kg & 0xFFFFFF;
    // The mantissa is 24 bits wide, so its sign bit is extended by hand: 0x800000 becomes
    // -8388608, which is -1 after scaling by 2^-23.
    if (m & 0x800000)
        m -= 1 << 24;
    if (e == -128 && m == 0)
        return 0.0;
    return std::ldexp(double(m), e - 23);
}

namespace {

// A file of the archive service begins with its header line, "time_s,in_1,...".
bool archive_file(const std::string& text)
{
    const auto first = text.find_first_not_of("\r\n");
    return first != std::string::npos && text.compare(first, 6, "time_s") == 0;
}

} // namespace

bool InputSource::open(const std::string& spec, std::string& error)
{
    if (spec == "sine") {
        kind_ = sine;
        return true;
    }
    if (spec == "ramp") {
        kind_ = ramp;
        return true;
    }
    // Only a regular file: /dev/zero or a FIFO would never end.
    std::string text;
    if (!files::read_regular(spec.c_str(), text)) {
        error = "cannot read input file " + spec + ": " + files::read_failure(errno);
        return false;
    }
    kind_ = table;
    if (archive_file(text)) {
        replay_data replay;
        if (parse_replay(text, replay, error) != 0) {
            error = spec + ": " + error;
            return false;
        }
        // Columns past the tenth are dropped, because next copies each row into a vector of ten
        // values.
        for (const auto& row : replay.rows)
            rows_.emplace_back(row.begin(), row.begin() + std::min<std::size_t>(row.size(), FuzzyBlock::inputs));
        return true;
    }
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        // Skipped lines still count in n, so an error names the line as an editor shows it.
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<double> row;
        std::stringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) {
            float value = 0;
            // The size is tested before the cell is added, so an eleventh number is an error. A
            // shorter row is accepted, and next leaves its missing inputs at 0.
            if (!cli::whole_number(cell, value) || row.size() == std::size_t(FuzzyBlock::inputs)) {
                error = spec + ":" + std::to_string(n) + ": expected up to ten numbers separated by commas";
                return false;
            }
            row.push_back(value);
        }
        rows_.push_back(row);
    }
    // next takes the row index modulo the number of rows, so a table without values is refused
    // here.
    if (rows_.empty()) {
        error = spec + ": no values";
        return false;
    }
    return true;
}

std::vector<double> InputSource::next(double t, const std::vector<InputRange>& ranges)
{
    std::vector<double> v(FuzzyBlock::inputs, 0.0);
    for (int k = 0; k < FuzzyBlock::inputs; ++k) {
        const InputRange span = std::size_t(k) < ranges.size() ? ranges[k]
            : kind_ == sine                                     ? InputRange{-100.0, 100.0}
                                                                : InputRange{0.0, 100.0};
        const double width = span.second - span.first;
        // Both run through their span in ten seconds, input k a tenth ahead of k - 1.
        const double phase = std::fmod(t / 10.0 + k / 10.0, 1.0);
        // At t = 5 input 2 has phase 0.5 + 0.2 = 0.7, so a ramp over 0..100 gives 70. The sine
        // starts at the middle of its span.
        if (kind_ == sine)
            v[k] = span.first + width * (0.5 + 0.5 * std::sin(2 * M_PI * phase));
        else if (kind_ == ramp)
            v[k] = span.first + width * phase;
    }
    if (kind_ == table) {
        // Each call takes one row, whatever t is, and starts over after the last.
        const auto& row = rows_[row_++ % rows_.size()];
        for (std::size_t k = 0; k < row.size(); ++k)
            v[k] = row[k];
    }
    return v;
}

FuzzyBlock::FuzzyBlock(PlcMemory& memory, std::uint8_t type, std::uint8_t number)
    : memory_(memory), type_(type), number_(number)
{
}

bool FuzzyBlock::integer_layout() const
{
    const DataBlock* b = block();
    return b && image_layout(*b).integer;
}

void FuzzyBlock::prepare()
{
    const DataBlock* b = block();
    if (!b)
        return;
    const std::uint16_t status = image_layout(*b).status;
    // Words up to status + 8 are written, so the block needs at least status + 9 of them.
    if (b->words < status + 9)
        return;
    // Status 0 alone makes read_controller refuse the block. The next seven words are the three
    // counts and the name, and the marker lands on the checksum word.
    memory_.set_data_word(*b, status, 0);
    for (int w = 1; w <= 7; ++w)
        memory_.set_data_word(*b, status + w, 0);
    memory_.set_data_word(*b, status + 8, 0x5AA5);
}

bool FuzzyBlock::load()
{
    const DataBlock* b = block();
    // A failed load leaves the former controller in controller_, but loaded_ keeps run and
    // input_ranges from using it.
    loaded_ = b && read_controller(memory_, *b, controller_);
    return loaded_;
}

std::vector<InputRange> FuzzyBlock::input_ranges() const
{
    std::vector<InputRange> ranges;
    for (int k = 0; loaded_ && k < controller_.useinp; ++k)
        ranges.push_back({controller_.gri[k][0], controller_.gri[k][1]});
    return ranges;
}

void FuzzyBlock::write_inputs(const std::vector<double>& values)
{
    const DataBlock* b = block();
    if (!b)
        return;
    const ImageLayout& l = image_layout(*b);
    // Writes as many inputs as values has, up to ten, whether or not the controller uses them.
    // Input 3 goes to word 8 as KG or word 5 as KF.
    for (int k = 0; k < inputs && k < int(values.size()); ++k)
        write_value(memory_, *b, l, std::uint16_t(l.values + l.value_words * k), values[k]);
}

bool FuzzyBlock::run()
{
    const DataBlock* b = block();
    if (!b || !loaded_)
        return false;
    const ImageLayout& l = image_layout(*b);
    float x[MAX_INPUTS] = {};
    // Taking the inputs from the block gives them the precision of its format: 12.9 written to the
    // integer layout is evaluated as 12.
    for (int k = 0; k < controller_.useinp; ++k)
        x[k] = float(read_value(memory_, *b, l, std::uint16_t(l.values + l.value_words * k)));
    // last_ outlives the call, so an output that modfuzzy leaves alone is written again with its
    // former value.
    modfuzzy(x, last_, controller_);
    for (int o = 0; o < controller_.useout; ++o)
        write_value(memory_, *b, l, std::uint16_t(l.outputs + l.value_words * o), last_[o]);
    return true;
}

double FuzzyBlock::output(int o) const
{
    const DataBlock* b = block();
    if (!b)
        return 0.0;
    const ImageLayout& l = image_layout(*b);
    return read_value(memory_, *b, l, std::uint16_t(l.outputs + l.value_words * o));
}
