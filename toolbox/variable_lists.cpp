// The variable-list requests: taking a list, building its telegram, the
// control job that reads the values, and the chunks of a mixed read.
#include "driver.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint16_t list_entries = 20;
constexpr std::uint16_t entry_size = 6;

} // namespace

// Takes at most 20 entries from list_offset on, so a list of 50 comes in chunks of 20, 20 and 10.
// With nothing left the copy is skipped, which also covers a null list_ptr.
void Driver::copy_list_chunk()
{
    chunk_entries = static_cast<std::uint16_t>(std::min<unsigned>(list_entries, list_count - list_offset));
    if (chunk_entries)
        std::memcpy(list_copy, list_ptr + list_offset * entry_size, chunk_entries * entry_size);
}

void Driver::take_list()
{
    // Only the pointer is kept beyond the first chunk, so the caller's list has to stay in place
    // while later chunks are copied from it.
    list_ptr = req_copy.buffer;
    list_count = list_ptr ? req_copy.length : 0;
    list_offset = 0;
    copy_list_chunk();
    next_now();
}

void Driver::split_list()
{
    mix_out = req_copy.buffer;
    // The request's length can ask for fewer entries than the list holds: 30 of 50 are read as 20
    // and then 10.
    mix_left = std::min(req_copy.length, list_count);
    list_offset = 0;
    copy_list_chunk();
    chunk_entries = std::min(chunk_entries, mix_left);
    if (chunk_entries == 0) {
        finish();
        return;
    }
    build_pos = 0;
    looked_up = false;
    next_now();
}

// Can be left in the middle for a block lookup and entered again. build_pos, telegram_len and
// looked_up carry the progress, so the entries already built are kept.
void Driver::build_telegram()
{
    const std::uint16_t entries = user_asked(EIN_STEU) ? std::min(chunk_entries, req_copy.length) : chunk_entries;
    // build_pos is also 0 on return from a lookup for the first entry; looked_up tells that case
    // from a new telegram.
    if (build_pos == 0 && !looked_up) {
        telegram[0] = '?';
        telegram_len = 1;
    }
    for (; build_pos < entries; ++build_pos) {
        const std::uint8_t* entry = list_copy + build_pos * entry_size;
        // Clearing bit 5 turns a small letter into a capital. A letter of 0 is kept from strchr,
        // which would otherwise find the string's end.
        const std::uint8_t letter = entry[0] & 0xDF;
        const char* codes = "EAMZTDX";
        const char* found = letter ? std::strchr(codes, letter) : nullptr;
        if (!found) {
            drv_status = st_bad_area;
            finish();
            return;
        }
        // The two strings run in step: E, A, M, Z, T give '0' to '4', and D and X share '7'.
        const std::uint8_t code = static_cast<std::uint8_t>("0123477"[found - codes]);
        if ((letter == 'D' || letter == 'X') && !looked_up) {
            const std::uint8_t type = letter == 'D' ? 1 : 12;
            // A lookup is needed only when the block differs from the cached one. After it
            // resume_after_lookup sets looked_up, so the entry is not looked up twice.
            if (cached_type != type || cached_no != entry[2]) {
                req_copy.block_type = type;
                req_copy.block_no = entry[2];
                nest(6);
                return;
            }
        }
        looked_up = false;
        // The entry holds its start low byte first: 0x34, 0x12 gives 0x1234.
        req_copy.start = static_cast<std::uint16_t>(entry[4] | (entry[5] << 8));
        // The letter's lowest bit tells the size: E, A and M are odd and take one byte, Z, T, D
        // and X are even and take two. extract_values relies on the same bit.
        req_copy.length = (letter & 1) ? 1 : 2;
        if (!((letter & 1) ? byte_area_addresses(letter) : data_block_addresses(letter)))
            return;
        telegram[telegram_len++] = DLE;
        telegram[telegram_len++] = code;
        std::uint8_t address[4];
        int n = 0;
        if (addr_mode == 0x14) {
            address[n++] = static_cast<std::uint8_t>(start_hi >> 8);
            address[n++] = static_cast<std::uint8_t>(start_hi);
        }
        address[n++] = static_cast<std::uint8_t>(start_addr >> 8);
        address[n++] = static_cast<std::uint8_t>(start_addr);
        // A DLE opens each entry, so an address byte of that value is doubled to keep it from
        // being taken for one.
        for (int i = 0; i < n; ++i) {
            telegram[telegram_len++] = address[i];
            if (address[i] == DLE)
                telegram[telegram_len++] = DLE;
        }
    }
    byte_area = 0;
    fc_byte = fc_control_telegram;
    build_pos = 0;
    go(static_cast<std::uint16_t>(seq_state + 2));
}

void Driver::resume_after_lookup()
{
    looked_up = true;
    go(static_cast<std::uint16_t>(seq_state - 1));
}

void Driver::list_continue()
{
    if (req_copy.function == READ_MIX)
        next_now();
    else
        finish();
}

void Driver::setup_anf()
{
    // telegram now serves as the job's data area, from which extract_values reads the values.
    setup_target(fc_start_job, telegram, sizeof telegram);
    next_now();
}

// Walks the reply in list order. For an M entry and then a D entry, p goes from 3 to 6 for the M
// byte, then over 7 + 3 + 1 to 11 for the D word.
void Driver::extract_values()
{
    std::uint8_t* out = req_copy.function == READ_MIX ? mix_out : req_copy.buffer;
    const std::uint16_t got = io_pos;
    unsigned p = 3;
    unsigned o = 0;
    for (std::uint16_t i = 0; i < chunk_entries && out; ++i) {
        const std::uint8_t* entry = list_copy + i * entry_size;
        p += 3;
        if (entry[0] & 1) {
            // A short reply ends the loop at the first entry whose value is incomplete; those
            // before it stay stored.
            if (p + 1 > got)
                break;
            out[o++] = telegram[p++];
            continue;
        }
        p += 1;
        if (p + 2 > got)
            break;
        const std::uint8_t format = entry[1] & 0xDF;
        // L keeps the word's first byte and R its second, one byte each in the output. Other
        // formats store both bytes swapped: 0x12, 0x34 goes out as 0x34, 0x12.
        if (format == 'L') {
            out[o++] = telegram[p];
        } else if (format == 'R') {
            out[o++] = telegram[p + 1];
        } else {
            out[o++] = telegram[p + 1];
            out[o++] = telegram[p];
        }
        p += 2;
    }
    // Moves on by the bytes stored, so the next chunk's values follow without a gap.
    if (req_copy.function == READ_MIX)
        mix_out += o;
    next_now();
}

void Driver::setup_end()
{
    setup_common(fc_end_job);
    next_now();
}

void Driver::next_list_chunk()
{
    if (req_copy.function == READ_MIX) {
        // With 30 entries wanted, the first pass leaves 10, moves the offset to 20 and goes round
        // again; the second leaves 0 and falls through to the next step.
        mix_left = static_cast<std::uint16_t>(mix_left - chunk_entries);
        if (mix_left > 0) {
            list_offset = static_cast<std::uint16_t>(list_offset + chunk_entries);
            copy_list_chunk();
            // The copied chunk may reach past the entries asked for when the list is longer, so it
            // is cut to what is left.
            chunk_entries = std::min(chunk_entries, mix_left);
            build_pos = 0;
            looked_up = false;
            // The telegram step of the list of 23.
            go_flat(static_cast<std::uint16_t>(scripts().table[EIN_STEU] + 1));
            return;
        }
    }
    next_now();
}
