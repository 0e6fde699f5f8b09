// A data block's image as the workbench receives it: header, records and
// rule groups in either layout. What the checks accept must decode, repair
// and evaluate without leaving the project's tables.
#include "inference.h"
#include "plc_image.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 + header_bytes)
        return 0;
    const int layout = data[0] & 1;
    const plc_header h = decode_header(data + 1);
    header_state(h);
    if (!h.valid() || !header_counts_fit(h))
        return 0;
    // The rest of the image, zero-padded to its full length.
    const std::size_t image = std::size_t(MAX_INPUTS) * input_record_bytes(layout)
        + std::size_t(MAX_OUTPUTS) * output_record_bytes(layout) + 5 * group_bytes;
    std::vector<std::uint8_t> rest(image, 0);
    std::memcpy(rest.data(), data + 1 + header_bytes, std::min(image, size - 1 - header_bytes));
    static fuzzy_project p;
    p = fuzzy_project{};
    p.useinp = h.useinp;
    p.useout = h.useout;
    p.userule = h.userule;
    const std::uint8_t* at = rest.data();
    for (int k = 0; k < p.useinp; ++k, at += input_record_bytes(layout))
        if (!decode_input(at, layout, k, p))
            return 0;
    at = rest.data() + std::size_t(MAX_INPUTS) * input_record_bytes(layout);
    for (int o = 0; o < p.useout; ++o, at += output_record_bytes(layout))
        if (!decode_output(at, layout, o, p))
            return 0;
    at = rest.data() + std::size_t(MAX_INPUTS) * input_record_bytes(layout)
        + std::size_t(MAX_OUTPUTS) * output_record_bytes(layout);
    for (int g = 0; g * group_rules < p.userule; ++g, at += group_bytes)
        decode_rule_group(at, g, p);
    if (!rules_fit(p))
        return 0;
    for (int k = 0; k < p.useinp; ++k)
        repair_input(p, k);
    float inputs[MAX_INPUTS] = {}, outputs[MAX_OUTPUTS] = {};
    for (int k = 0; k < p.useinp; ++k)
        inputs[k] = (p.gri[k][0] + p.gri[k][1]) / 2;
    modfuzzy(inputs, outputs, p);
    return 0;
}
