/*
 * Reads a project file and writes the project into a data block as a finished image. load_image
 * first checks that the image fits the block's length and, for the integer layout, its number
 * range; only then does it write. The status word is cleared before the first record and set to -1
 * after the last, so a reader that tests it never takes a half-written image for a whole one.
 */
#include "image_load.h"

#include "load.h"
#include "plc_image.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// The block's layout as the link's probe finds it.
int layout_of(const DataBlock& block)
{
    return block.words > probe_word ? 0 : 1;
}

// The first data word past the image of p.
int image_end(const fuzzy_project& p, int layout)
{
    // The result is also the number of words the block must have. Sections without entries add
    // nothing, and taking the maximum makes the order of the sections irrelevant.
    const std::uint16_t* at = offs[layout];
    int end = at[offs_header] + header_bytes / 2;
    if (p.useinp)
        end = std::max(end, at[offs_input] + at[offs_input_words] * p.useinp);
    if (p.useout)
        end = std::max(end, at[offs_output] + at[offs_output_words] * p.useout);
    // Rounds up to whole groups: with ten rules to a group, 23 rules need (23 + 9) / 10 = 3.
    const int groups = (p.userule + group_rules - 1) / group_rules;
    if (groups)
        end = std::max(end, at[offs_rules] + group_words * groups);
    return end;
}

void put(PlcMemory& m, const DataBlock& b, int word, const std::uint8_t* bytes, int count)
{
    // Bytes are taken in pairs, high byte first, so count must be even.
    for (int i = 0; i < count; i += 2)
        m.set_data_word(b, std::uint16_t(word + i / 2), std::uint16_t(bytes[i] << 8 | bytes[i + 1]));
}

} // namespace

bool read_project_file(const std::string& path, fuzzy_project& p, std::string& error)
{
    // The reader's messages go where the core's messages go: stderr here.
    if (load_defined_project(path.c_str(), p) != 0) {
        error = "the project cannot be loaded";
        return false;
    }
    // The workbench takes the file's name, its last part upper-cased.
    std::string name = std::filesystem::path(path).filename().string();
    // The parameter is unsigned char because toupper is undefined for negative values, which a
    // plain char above 0x7F can have.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    set_name(p.projname, sizeof p.projname, name.c_str());
    return true;
}

bool load_image(PlcMemory& memory, const DataBlock& block, const fuzzy_project& p, std::string& error,
                std::string& warning)
{
    const int layout = layout_of(block);
    // An image that ends exactly at the block's end still fits. Both refusals come before the
    // first write, which is what keeps the block untouched.
    if (image_end(p, layout) > block.words) {
        error = "the block's " + std::to_string(block.words) + " data words cannot hold the image";
        return false;
    }
    if (layout == 1) {
        const integer_fit fit = integer_ranges(p);
        if (fit == ranges_outside) {
            error = "a range lies beyond -32768..32767, which the integer layout cannot hold";
            return false;
        }
        // warning is assigned only here, so in other cases it keeps what the caller had in it.
        if (fit == ranges_narrow)
            warning = "a range narrower than 100 loses precision in the integer layout";
    }
    const std::uint16_t* at = offs[layout];
    memory.set_data_word(block, at[offs_status], 0);
    // One buffer serves every record, so each must be put into the block before the next is
    // encoded.
    std::uint8_t buf[max_record_bytes];
    encode_header(p, buf);
    put(memory, block, at[offs_header], buf, header_bytes);
    // Only records in use are written; words of unused records keep their old contents.
    for (int k = 0; k < p.useinp; ++k) {
        encode_input(p, k, layout, buf);
        put(memory, block, at[offs_input] + at[offs_input_words] * k, buf, input_record_bytes(layout));
    }
    for (int o = 0; o < p.useout; ++o) {
        encode_output(p, o, layout, buf);
        put(memory, block, at[offs_output] + at[offs_output_words] * o, buf, output_record_bytes(layout));
    }
    for (int g = 0; g * group_rules < p.userule; ++g) {
        encode_rule_group(p, g, buf);
        put(memory, block, at[offs_rules] + group_words * g, buf, group_bytes);
    }
    memory.set_data_word(block, at[offs_status], 0xFFFF);
    return true;
}
