/*
 * Runs the form for the link settings. The number fields work directly on SSIM through pointers,
 * while the data block is edited as text in block_text; the small functions at the top adapt the
 * link's own checks to the yes or no that the form expects.
 */
#include "link_options.h"

#include <cstring>
#include <string>

#include "form_engine.h"
#include "key_codes.h"
#include "link_settings.h"
#include "link_setup.h"

namespace {

constexpr int block_width = 5;
char block_text[block_width + 1];

bool interface_ok(int16_t v) { return com_check(v) != 0; }
bool channel_ok(int16_t v) { return mux_check(v) != 0; }
bool interrupt_ok(int16_t v) { return intnr_check(v) != 0; }
// The form hands over its own edit buffer, which the check may rewrite in
// the normal form before the form stores it.
bool block_ok(const char* text) { return db_check(const_cast<char*>(text)) != 0; }

}  // namespace

int ta_check(int key)
{
    // The key goes back unchanged, so the same function serves both buttons and Enter passes
    // straight through.
    if (key == 'T')
        test_veltric();
    return key;
}

int option_veltric()
{
    const std::string name = block_name();
    std::strncpy(block_text, name.c_str(), block_width);
    // strncpy writes no terminator when the name fills all five characters.
    block_text[block_width] = '\0';
    // The static items are built on the first call and reused later. They keep the address of
    // block_text, which is why it lives at file scope and is refilled before the form runs.
    static menue_label com_label(15, 15, 1, "COM interface     (1...4):");
    static menue_int com_field('C', 230, 15, 1, &SSIM.interface, interface_ok);
    static menue_label mux_label(15, 32, 1, "PG-Multiplexer    (0..31):");
    static menue_int mux_field('P', 230, 32, 2, &SSIM.channel, channel_ok);
    static menue_label int_label(15, 49, 1, "Interrupt number(def 104):");
    static menue_int int_field('I', 230, 49, 3, &SSIM.interrupt, interrupt_ok);
    static menue_label block_label(15, 85, 1, "Data block (DB/DX):");
    static menue_string block_field('D', 214, 85, block_width, block_text, block_ok);
    static menue_button enter_button(key::enter, 85, 112, 140, 127, 0, "Enter", ta_check);
    static menue_button test_button('T', 15, 112, 70, 127, 1, "Test", ta_check);
    static menue_line separator(2, 70, 268, 70);
    static menue_item* const items[] = {&com_label, &com_field, &mux_label, &mux_field, &int_label, &int_field,
                                        &block_label, &block_field, &enter_button, &test_button, &separator};
    // The 11 must equal the number of entries in items.
    return graph_menue(120, 50, 120 + 390, 50 + 192, items, 11);
}
