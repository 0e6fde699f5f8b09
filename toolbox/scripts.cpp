// The step lists of every sequence. They lie back to back: a list may run on
// into the next one (22 into 23, 23 into 24, 24 into 25 for a mixed read).
#include "driver.h"

#include <initializer_list>
#include <vector>

// Builds the step table on the first call and hands out the same one afterwards. A state holds the
// list number in its high byte and the step in its low byte, and run_step adds the step to the
// list's offset. It checks the sum only against the total number of steps, which is what lets a
// state run past the end of its list into the next: 0x1601, one past the single step of list 22,
// is the first step of list 23.
const Driver::script_layout& Driver::scripts()
{
    using D = Driver;
    using List = std::initializer_list<Step>;
    // A list's place here is its sequence number, so the order must match the function codes.
    // Positions inside a list matter too: nest enters at step 1, which is why lists 5 to 8 keep
    // their nested set-up there, and their direct set-ups jump to step 2, the opening. A step
    // inserted before those points breaks the jumps. In list 2, next_chunk relies on stepping back
    // by one to be run again after each memory request. A list left out at the end would compile
    // as an empty one.
    static const List lists[Driver::END_STEU + 1] = {
        // 0 opening dialogue: returns to the requesting list after the function byte
        {&D::send_stx, &D::recv_any, &D::recv_ack, &D::send_fc, &D::opening_return},
        // 1 closing dialogue
        {&D::recv_any, &D::send_dle, &D::send_ack, &D::recv_code, &D::recv_any, &D::recv_any, &D::send_dle,
            &D::send_ack, &D::evaluate_closing},
        // 2 data access
        {&D::ensure_syspar, &D::look_up_block, &D::start_transfer, &D::next_chunk, &D::finish_step},
        // 3 INIT_SS, 4 DEINIT_SS
        {&D::init_ss},
        {&D::deinit_ss},
        // 5 READ_SYSPAR
        {&D::setup_syspar, &D::setup_syspar_nested, &D::opening, &D::send_dle, &D::send_eot, &D::recv_any,
            &D::recv_ack, &D::recv_any, &D::send_dle, &D::send_ack, &D::recv_status, &D::recv_data,
            &D::eval_syspar, &D::send_dle, &D::send_ack, &D::closing, &D::finish_step},
        // 6 READ_BSTINFO
        {&D::setup_bstinfo, &D::setup_bstinfo_nested, &D::opening, &D::send_block_type, &D::send_block_no,
            &D::send_dle, &D::send_eot, &D::recv_any, &D::recv_ack, &D::recv_any, &D::send_dle, &D::send_ack,
            &D::recv_status, &D::recv_data, &D::eval_bstinfo, &D::send_dle, &D::send_ack, &D::closing,
            &D::finish_step},
        // 7 READ_ADR
        {&D::setup_read, &D::setup_read_nested, &D::opening, &D::send_start_hi, &D::send_start, &D::send_end_hi,
            &D::send_end, &D::send_dle, &D::send_eot, &D::recv_any, &D::recv_ack, &D::recv_any, &D::send_dle,
            &D::send_ack, &D::recv_status, &D::recv_skip, &D::recv_data, &D::send_dle, &D::send_ack, &D::closing,
            &D::finish_step},
        // 8 WRITE_ADR
        {&D::setup_write, &D::setup_write_nested, &D::opening, &D::send_start_hi, &D::send_start,
            &D::send_end_hi, &D::send_end, &D::send_data, &D::send_dle, &D::send_eot, &D::recv_any, &D::recv_ack,
            &D::closing, &D::finish_step},
        // 9 BSTREAD
        {&D::setup_bstread, &D::opening, &D::send_block_type, &D::send_block_no, &D::send_dle, &D::send_etx,
            &D::recv_any, &D::recv_ack, &D::recv_any, &D::send_dle, &D::send_ack, &D::recv_status, &D::recv_data,
            &D::send_dle, &D::send_ack, &D::closing, &D::finish_step},
        // 10 BSTWRITE
        {&D::setup_bstwrite, &D::opening, &D::send_block_type, &D::send_block_no, &D::send_start, &D::send_dle,
            &D::send_etx, &D::recv_any, &D::recv_ack, &D::closing, &D::send_stx, &D::recv_any, &D::recv_ack,
            &D::send_nul, &D::send_data, &D::send_dle, &D::send_eot, &D::recv_any, &D::recv_ack, &D::closing,
            &D::finish_step},
        // 11 BSTOVWRITE
        {&D::setup_bstovwrite, &D::opening, &D::send_block_type, &D::send_block_no, &D::send_start, &D::send_dle,
            &D::send_etx, &D::recv_any, &D::recv_ack, &D::closing, &D::send_stx, &D::recv_any, &D::recv_ack,
            &D::send_nul, &D::send_data, &D::send_dle, &D::send_eot, &D::recv_any, &D::recv_ack, &D::closing,
            &D::finish_step},
        // 12 BSTDELETE
        {&D::setup_bstdelete, &D::opening, &D::send_block_type, &D::send_block_no, &D::send_dle, &D::send_etx,
            &D::recv_any, &D::recv_ack, &D::closing, &D::finish_step},
        // 13 BSTBUCH
        {&D::setup_bstbuch, &D::opening, &D::send_block_type, &D::send_dle, &D::send_eot, &D::recv_any,
            &D::recv_ack, &D::recv_any, &D::send_dle, &D::send_ack, &D::recv_status, &D::recv_data, &D::send_dle,
            &D::send_ack, &D::closing, &D::finish_step},
        // 14 KOMPRIMIEREN
        {&D::setup_compress, &D::opening, &D::send_dle, &D::send_eot, &D::recv_any, &D::recv_ack,
            &D::restore_timeout, &D::closing, &D::finish_step},
        // 15 MUX
        {&D::mux_break, &D::send_channel, &D::recv_echo, &D::finish_step},
        // 16 AGINFO
        {&D::ensure_syspar_always, &D::build_identification, &D::finish_step},
        // 17 AGZUSTAND
        {&D::ensure_syspar, &D::read_state, &D::eval_state, &D::finish_step},
        // 18 DIALNR
        {&D::setup_dial, &D::send_stx, &D::recv_any, &D::recv_ack, &D::send_fc, &D::send_data, &D::send_cr,
            &D::send_lf, &D::send_dle, &D::send_etx, &D::recv_any, &D::recv_ack, &D::wait_connect,
            &D::recv_connect, &D::finish_step},
        // 19 RINGIND
        {&D::register_flag, &D::finish_step},
        // 20 TELEEND
        {&D::long_break, &D::discard_pending, &D::finish_step},
        // 21 INIT_STEU
        {&D::take_list, &D::finish_step},
        // 22 READ_MIX: runs on into 23, 24 and 25
        {&D::split_list},
        // 23 EIN_STEU
        {&D::ensure_syspar, &D::build_telegram, &D::resume_after_lookup, &D::opening, &D::send_nul, &D::send_nul,
            &D::send_nul, &D::send_nul, &D::send_dle, &D::send_dle, &D::send_telegram, &D::send_dle, &D::send_eot,
            &D::recv_any, &D::recv_ack, &D::closing, &D::list_continue},
        // 24 ANF_STEU
        {&D::setup_anf, &D::send_stx, &D::recv_any, &D::recv_ack, &D::send_fc, &D::send_dle, &D::send_etx,
            &D::recv_any, &D::recv_ack, &D::recv_any, &D::send_dle, &D::send_ack, &D::recv_data, &D::send_dle,
            &D::send_ack, &D::extract_values, &D::list_continue},
        // 25 END_STEU
        {&D::setup_end, &D::send_stx, &D::recv_any, &D::recv_ack, &D::send_fc, &D::send_dle, &D::send_etx,
            &D::recv_any, &D::recv_ack, &D::closing, &D::next_list_chunk, &D::finish_step},
    };

    // Static and never changed once filled, because the layout below keeps a bare pointer to its
    // elements.
    static const std::vector<Step> steps = [] {
        std::vector<Step> all;
        // Joined in sequence order with no gaps or end marks, so the neighbours in the array are
        // exactly the neighbours above.
        for (const List& list : lists)
            all.insert(all.end(), list);
        return all;
    }();
    // Must come after steps, whose address and size it takes.
    static const script_layout layout = [] {
        script_layout l{steps.data(), static_cast<std::uint16_t>(steps.size()), {}};
        std::uint16_t at = 0;
        for (int s = 0; s <= END_STEU; ++s) {
            // Each offset is the sum of the sizes before it. Lists 0 to 4 have 5, 9, 5, 1 and 1
            // steps, so list 5 starts at 21, and state 0x0502 finds its opening at index 23.
            // go_flat does the reverse and subtracts the offset of the current list: seen from
            // list 22, the start of list 24 is 1 + 17 = 18 steps on, state 0x1612. Lists 22 to 25
            // have 47 steps together, so such a distance fits the low byte; lists that run on into
            // each other must stay within 256.
            l.table[s] = at;
            at = static_cast<std::uint16_t>(at + lists[s].size());
        }
        return l;
    }();
    // The reference stays valid for the rest of the program, so callers may hold it across steps.
    return layout;
}
