// The request-specific steps: set-ups, nested look-ups, evaluations, the
// data access dispatcher, identification and state, multiplexer, dialling,
// remote end and variable lists.
#include "driver.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint16_t syspar_size = sizeof(Driver::syspar);
constexpr std::uint16_t bstinfo_size = sizeof(Driver::bstinfo);
constexpr std::uint16_t list_entries = 20;
constexpr std::uint16_t entry_size = 6;

bool user_request(const par_block_t& b, std::uint8_t function)
{
    return b.area == 0 && b.function == function;
}

} // namespace

void Driver::setup_common(std::uint8_t fc)
{
    fc_byte = fc;
    io_pos = stream_pos = rx_count = 0;
    sub_pos = 0;
}

// ---- system parameters, block information, memory ----

void Driver::ensure_syspar()
{
    if (syspar_valid)
        next_now();
    else
        nest(5);
}

void Driver::ensure_syspar_always()
{
    nest(5);
}

void Driver::setup_target(std::uint8_t fc, std::uint8_t* target, std::uint16_t size)
{
    setup_common(fc);
    io_ptr = target;
    io_limit = size;
}

// Both entries receive into the driver's own area; the caller's copy is made
// when the answer is evaluated.
void Driver::setup_syspar()
{
    setup_syspar_nested();
}

void Driver::setup_syspar_nested()
{
    std::memset(syspar, 0, sizeof syspar);
    setup_target(0x18, syspar, syspar_size);
    go(static_cast<std::uint16_t>((seq_state & 0xFF00) | 2));
}

void Driver::eval_syspar()
{
    if (user_request(req_copy, 5) && req_copy.buffer)
        std::memcpy(req_copy.buffer, syspar, std::min<std::uint16_t>(io_pos, req_copy.length));
    if (rx_count == 44) {
        cpu_code = static_cast<std::uint16_t>((syspar[42] << 8) | syspar[39]);
        ver_plc = syspar[17];
        ver_pc = syspar[43];
    } else {
        cpu_code = static_cast<std::uint16_t>((syspar[43] << 8) | syspar[42]);
        ver_plc = syspar[16];
        ver_pc = syspar[44];
    }
    // An unknown CPU leaves the parameters unknown, so the next request asks
    // again; the dialogue still ends normally.
    if (const cpu_row* row = find_cpu(cpu_code)) {
        addr_mode = row->addr_mode;
        syspar_valid = 1;
    } else {
        drv_status = st_cpu_unknown;
    }
    next_now();
}

void Driver::setup_bstinfo()
{
    setup_target(0x1A, req_copy.buffer, req_copy.length);
    go(static_cast<std::uint16_t>(seq_state + 2));
}

void Driver::setup_bstinfo_nested()
{
    std::memset(bstinfo, 0, sizeof bstinfo);
    setup_target(0x1A, bstinfo, bstinfo_size);
    next_now();
}

void Driver::eval_bstinfo()
{
    if (!user_request(req_copy, 6)) {
        const unsigned length = static_cast<unsigned>((bstinfo[10] << 8) | bstinfo[11]);
        db_words = static_cast<std::uint16_t>(length > 5 ? length - 5 : 0);
        cached_type = bstinfo[4] & 0x0F;
        cached_no = bstinfo[5];
    }
    next_now();
}

void Driver::look_up_block()
{
    if (req_copy.area == 'D')
        nest(6);
    else
        next_now();
}

void Driver::setup_read()
{
    setup_target(0x04, req_copy.buffer, req_copy.length);
    absolute_addresses();
    skip_count = addr_mode == 0x14 ? 8 : 4;
    go(static_cast<std::uint16_t>(seq_state + 2));
}

void Driver::setup_read_nested()
{
    setup_common(0x04);
    skip_count = addr_mode == 0x14 ? 8 : 4;
    next_now();
}

void Driver::setup_write()
{
    setup_common(0x03);
    io_ptr = req_copy.buffer;
    io_count = req_copy.length;
    absolute_addresses();
    go(static_cast<std::uint16_t>(seq_state + 2));
}

void Driver::setup_write_nested()
{
    setup_common(0x03);
    io_count = req_copy.length;
    next_now();
}

// ---- data access ----

void Driver::start_transfer()
{
    remaining = 0;
    const std::uint8_t area = req_copy.area;
    const std::uint8_t memory_request = req_copy.function;
    if (area & 1) {
        if (!byte_area_addresses(area))
            return;
    } else {
        if (area != 'D' && area != 'T' && area != 'Z') {
            drv_status = st_bad_area;
            finish();
            return;
        }
        if (!data_block_addresses(area))
            return;
        if (cpu_code != 0x0208) {
            if (req_copy.length == 0) {
                finish();
                return;
            }
            if (req_copy.length > 256) {
                remaining = req_copy.length;
                req_copy.length = 256;
                data_block_addresses(area);
            }
        }
    }
    io_ptr = req_copy.buffer;
    io_limit = req_copy.length;
    nest(memory_request);
}

void Driver::next_chunk()
{
    if (remaining == 0) {
        next_now();
        return;
    }
    io_ptr += 256;
    req_copy.start = static_cast<std::uint16_t>(req_copy.start + 128);
    remaining = static_cast<std::uint16_t>(remaining - 256);
    if (remaining <= 256) {
        req_copy.length = remaining;
        remaining = 0;
    } else {
        req_copy.length = 256;
    }
    data_block_addresses(req_copy.area);
    io_limit = req_copy.length;
    // Back to this step when the memory request ends.
    seq_state = static_cast<std::uint16_t>(seq_state - 1);
    nest(req_copy.function);
}

// ---- blocks ----

void Driver::setup_bstread()
{
    setup_target(0x06, req_copy.buffer, req_copy.length);
    next_now();
}

// The block's length in words goes where a start address would.
void Driver::setup_block_write(std::uint8_t fc)
{
    setup_common(fc);
    io_ptr = req_copy.buffer;
    io_count = static_cast<std::uint16_t>(req_copy.length * 2);
    start_addr = req_copy.length;
    next_now();
}

void Driver::setup_bstwrite()
{
    setup_block_write(0x05);
}

void Driver::setup_bstovwrite()
{
    setup_block_write(0x08);
}

void Driver::setup_bstdelete()
{
    setup_common(0x09);
    next_now();
}

void Driver::setup_bstbuch()
{
    setup_target(0x1B, req_copy.buffer, req_copy.length);
    next_now();
}

void Driver::setup_compress()
{
    setup_common(0x07);
    tick_reload = 2060;
    next_now();
}

void Driver::restore_timeout()
{
    tick_reload = timeout_ticks;
    next_now();
}

// ---- multiplexer ----

void Driver::mux_break()
{
    hold_break(5);
    pause_ms(1);
    next_now();
}

// ---- identification and state ----

const cpu_row* Driver::table_row()
{
    const cpu_row* row = find_cpu(cpu_code);
    if (!row) {
        drv_status = st_cpu_unknown;
        finish();
    }
    return row;
}

// The driver's own memory reads, run nested.
void Driver::read_nested(std::uint8_t* target, std::uint16_t address, std::uint16_t length)
{
    io_ptr = target;
    io_limit = length;
    req_copy.start = address;
    req_copy.length = length;
    absolute_addresses();
    nest(7);
}

void Driver::build_identification()
{
    const cpu_row* row = table_row();
    if (!row)
        return;
    unsigned name = row->name_row;
    if (row->code == 0x00FF && syspar_word(14) != 0)
        name = 4;
    std::uint8_t* text = req_copy.buffer;
    text[0] = static_cast<std::uint8_t>('0' + (ver_plc >> 4));
    text[1] = static_cast<std::uint8_t>('0' + (ver_plc & 0x0F));
    text[2] = static_cast<std::uint8_t>('0' + (ver_pc >> 4));
    text[3] = static_cast<std::uint8_t>('0' + (ver_pc & 0x0F));
    std::memcpy(text + 4, cpu_names[name], 12);
    text[16 + row->extra_bytes] = 0;
    if (row->extra_bytes == 0) {
        next_now();
        return;
    }
    read_nested(text + 16, 0xEA50, row->extra_bytes);
}

void Driver::read_state()
{
    const cpu_row* row = table_row();
    if (!row)
        return;
    std::memset(telegram, 0, row->state_len);
    read_nested(telegram, row->state_addr, row->state_len);
}

void Driver::eval_state()
{
    const cpu_row* row = find_cpu(cpu_code);
    const unsigned at = row->state_len == 16 ? 14 : 0;
    const std::uint8_t bits = telegram[at == 14 ? 15 : 0] & 0xC0;
    const bool stop = row->stop_when_clear ? bits == 0 : bits != 0;
    req_copy.buffer[0] = stop ? 1 : 0;
    req_copy.buffer[1] = telegram[at];
    req_copy.buffer[2] = telegram[at + 1];
    next_now();
}

// ---- dialling and remote connections ----

void Driver::setup_dial()
{
    setup_common(0x7F);
    timeout_ticks = std::max<std::uint16_t>(timeout_ticks, 180);
    tick_reload = timeout_ticks;
    io_ptr = req_copy.buffer;
    io_count = req_copy.length;
    next_now();
}

void Driver::wait_connect()
{
    tick_reload = 3240;
    arm();
    next_now();
}

void Driver::register_flag()
{
    timeout_ticks = std::max<std::uint16_t>(timeout_ticks, 180);
    ring_flag_ptr = reinterpret_cast<std::uint16_t*>(req_copy.buffer);
    ring_flag_set = ring_flag_ptr ? 1 : 0;
    next_now();
}

void Driver::long_break()
{
    hold_break(7000);
    next_now();
}

void Driver::discard_pending()
{
    std::uint8_t c;
    line->read(&c, 1);
    next_now();
}

// ---- variable lists ----

void Driver::copy_list_chunk()
{
    chunk_entries = static_cast<std::uint16_t>(std::min<unsigned>(list_entries, list_count - list_offset));
    if (chunk_entries)
        std::memcpy(list_copy, list_ptr + list_offset * entry_size, chunk_entries * entry_size);
}

void Driver::take_list()
{
    list_ptr = req_copy.buffer;
    list_count = list_ptr ? req_copy.length : 0;
    list_offset = 0;
    copy_list_chunk();
    next_now();
}

void Driver::split_list()
{
    mix_out = req_copy.buffer;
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

void Driver::build_telegram()
{
    const std::uint16_t entries = user_request(req_copy, 23) ? std::min(chunk_entries, req_copy.length) : chunk_entries;
    if (build_pos == 0 && !looked_up) {
        telegram[0] = '?';
        telegram_len = 1;
    }
    for (; build_pos < entries; ++build_pos) {
        const std::uint8_t* entry = list_copy + build_pos * entry_size;
        const std::uint8_t letter = entry[0] & 0xDF;
        const char* codes = "EAMZTDX";
        const char* found = letter ? std::strchr(codes, letter) : nullptr;
        if (!found) {
            drv_status = st_bad_area;
            finish();
            return;
        }
        const std::uint8_t code = static_cast<std::uint8_t>("0123477"[found - codes]);
        if ((letter == 'D' || letter == 'X') && !looked_up) {
            const std::uint8_t type = letter == 'D' ? 1 : 12;
            if (cached_type != type || cached_no != entry[2]) {
                req_copy.block_type = type;
                req_copy.block_no = entry[2];
                nest(6);
                return;
            }
        }
        looked_up = false;
        req_copy.start = static_cast<std::uint16_t>(entry[4] | (entry[5] << 8));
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
        for (int i = 0; i < n; ++i) {
            telegram[telegram_len++] = address[i];
            if (address[i] == DLE)
                telegram[telegram_len++] = DLE;
        }
    }
    byte_area = 0;
    fc_byte = 0x14;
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
    if (req_copy.function == 22)
        next_now();
    else
        finish();
}

void Driver::setup_anf()
{
    setup_target(0x80, telegram, sizeof telegram);
    next_now();
}

void Driver::extract_values()
{
    std::uint8_t* out = req_copy.function == 22 ? mix_out : req_copy.buffer;
    const std::uint16_t got = io_pos;
    unsigned p = 3;
    unsigned o = 0;
    for (std::uint16_t i = 0; i < chunk_entries && out; ++i) {
        const std::uint8_t* entry = list_copy + i * entry_size;
        p += 3;
        if (entry[0] & 1) {
            if (p + 1 > got)
                break;
            out[o++] = telegram[p++];
            continue;
        }
        p += 1;
        if (p + 2 > got)
            break;
        const std::uint8_t format = entry[1] & 0xDF;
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
    if (req_copy.function == 22)
        mix_out += o;
    next_now();
}

void Driver::setup_end()
{
    setup_common(0x81);
    next_now();
}

void Driver::next_list_chunk()
{
    if (req_copy.function == 22) {
        mix_left = static_cast<std::uint16_t>(mix_left - chunk_entries);
        if (mix_left > 0) {
            list_offset = static_cast<std::uint16_t>(list_offset + chunk_entries);
            copy_list_chunk();
            chunk_entries = std::min(chunk_entries, mix_left);
            build_pos = 0;
            looked_up = false;
            // The telegram step of the list of 23.
            go_flat(static_cast<std::uint16_t>(scripts().table[23] + 1));
            return;
        }
    }
    next_now();
}
