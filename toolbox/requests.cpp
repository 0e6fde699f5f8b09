// The request-specific steps: set-ups, nested look-ups, evaluations, the
// data access dispatcher, identification and state, multiplexer, dialling
// and remote end.
#include "driver.h"

#include <algorithm>
#include <cstring>

namespace {

// 16 bits wide to match io_limit, which takes these sizes through setup_target.
constexpr std::uint16_t syspar_size = sizeof(DriverProtocol::syspar);
constexpr std::uint16_t bstinfo_size = sizeof(DriverProtocol::bstinfo);

} // namespace

// The counters start afresh here as well as in begin, because one request can hold several
// dialogues: a nested look-up leaves its own counts behind. io_ptr and io_limit are left alone,
// since the nested set-ups rely on what the outer step put there.
void Driver::setup_common(std::uint8_t fc)
{
    fc_byte = fc;
    io_pos = stream_pos = rx_count = 0;
    sub_pos = 0;
}

// ---- system parameters, block information, memory ----

void Driver::ensure_syspar()
{
    // syspar_valid stays set from one request to the next; INIT_SS clears it. nest keeps the
    // present state in outer_return before it switches lists.
    if (syspar_valid)
        next_now();
    else
        nest(READ_SYSPAR);
}

void Driver::ensure_syspar_always()
{
    // Reads again even when syspar_valid is set, so the identification is built from a fresh
    // answer.
    nest(READ_SYSPAR);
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
    // Step 0 can share the nested entry because that one jumps to a fixed step: 0x0500 and 0x0501
    // both lead to 0x0502, the opening.
    setup_syspar_nested();
}

void Driver::setup_syspar_nested()
{
    std::memset(syspar, 0, sizeof syspar);
    setup_target(fc_system_parameters, syspar, syspar_size);
    go(static_cast<std::uint16_t>((seq_state & 0xFF00) | 2));
}

void Driver::eval_syspar()
{
    // A look-up nested in another request must not write to that request's buffer, so the copy is
    // made only for a direct READ_SYSPAR, and is never longer than the caller's length.
    if (user_asked(READ_SYSPAR) && req_copy.buffer)
        std::memcpy(req_copy.buffer, syspar, std::min<std::uint16_t>(io_pos, req_copy.length));
    // The answer comes in two layouts, told apart by the received count. With 44, bytes 0x02 at 42
    // and 0x08 at 39 give cpu_code 0x0208.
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
    if (const cpu_row* row = find_cpu_row(cpu_code)) {
        addr_mode = row->addr_mode;
        syspar_valid = 1;
    } else {
        // No finish here: the steps that follow still acknowledge and close, and finish later
        // passes on a status other than st_running unchanged.
        drv_status = st_cpu_unknown;
    }
    next_now();
}

void Driver::setup_bstinfo()
{
    setup_target(fc_block_info, req_copy.buffer, req_copy.length);
    // From step 0 this skips the nested set-up at step 1, which would redirect the answer to
    // bstinfo.
    go(static_cast<std::uint16_t>(seq_state + 2));
}

void Driver::setup_bstinfo_nested()
{
    std::memset(bstinfo, 0, sizeof bstinfo);
    setup_target(fc_block_info, bstinfo, bstinfo_size);
    next_now();
}

void Driver::eval_bstinfo()
{
    // A direct request received into the caller's buffer, so bstinfo holds nothing new to
    // evaluate.
    if (!user_asked(READ_BSTINFO)) {
        const unsigned length = static_cast<unsigned>((bstinfo[10] << 8) | bstinfo[11]);
        // A length of 0x0069 (105) gives 100; 5 or less gives 0 instead of wrapping round.
        db_words = static_cast<std::uint16_t>(length > 5 ? length - 5 : 0);
        cached_type = bstinfo[4] & 0x0F;
        cached_no = bstinfo[5];
    }
    next_now();
}

void Driver::look_up_block()
{
    if (req_copy.area == 'D')
        nest(READ_BSTINFO);
    else
        next_now();
}

void Driver::setup_read()
{
    setup_target(fc_memory_read, req_copy.buffer, req_copy.length);
    absolute_addresses();
    skip_count = addr_mode == 0x14 ? 8 : 4;
    go(static_cast<std::uint16_t>(seq_state + 2));
}

// Sets neither target nor addresses: whoever nests this list must have set io_ptr, io_limit and
// the addresses beforehand, as start_transfer, next_chunk and read_nested do.
void Driver::setup_read_nested()
{
    setup_common(fc_memory_read);
    skip_count = addr_mode == 0x14 ? 8 : 4;
    next_now();
}

void Driver::setup_write()
{
    setup_common(fc_memory_write);
    io_ptr = req_copy.buffer;
    io_count = req_copy.length;
    absolute_addresses();
    go(static_cast<std::uint16_t>(seq_state + 2));
}

void Driver::setup_write_nested()
{
    setup_common(fc_memory_write);
    // The length is that of the current chunk, which start_transfer and next_chunk put into
    // req_copy before nesting.
    io_count = req_copy.length;
    next_now();
}

// ---- data access ----

void Driver::start_transfer()
{
    remaining = 0;
    const std::uint8_t area = req_copy.area;
    const std::uint8_t memory_request = req_copy.function;
    // D, T and Z have even character codes (0x44, 0x54, 0x5A), so an odd area takes the byte path.
    // When an address routine returns false, no dialogue is started.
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
                // remaining includes the chunk about to run. The addresses are worked out again
                // because the length has just been cut to 256.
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

// Runs after each memory request of a transfer. For 600 bytes, start_transfer moves 256 with
// remaining at 600; the first pass here leaves 344 and moves 256, the second leaves 88, moves
// those and sets remaining to 0, and the third goes on to the end.
void Driver::next_chunk()
{
    if (remaining == 0) {
        next_now();
        return;
    }
    io_ptr += 256;
    // start counts words, so 256 bytes move it by 128.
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
    setup_target(fc_block_read, req_copy.buffer, req_copy.length);
    next_now();
}

// The block's length in words goes where a start address would.
void Driver::setup_block_write(std::uint8_t fc)
{
    setup_common(fc);
    io_ptr = req_copy.buffer;
    // The caller gives words, the line takes bytes: 100 words send 200 bytes. The length must stay
    // below 32768 for the doubled count to fit.
    io_count = static_cast<std::uint16_t>(req_copy.length * 2);
    start_addr = req_copy.length;
    next_now();
}

void Driver::setup_bstwrite()
{
    setup_block_write(fc_block_write);
}

void Driver::setup_bstovwrite()
{
    setup_block_write(fc_block_overwrite);
}

void Driver::setup_bstdelete()
{
    setup_common(fc_block_delete);
    next_now();
}

void Driver::setup_bstbuch()
{
    setup_target(fc_block_directory, req_copy.buffer, req_copy.length);
    next_now();
}

void Driver::setup_compress()
{
    setup_common(fc_compress);
    // About 113 seconds at 18.2 ticks per second. It takes effect when the next send arms the
    // timer; restore_timeout ends it before the closing dialogue, and begin resets it after a
    // failure.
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
    // On null the request has already been finished and its status stored, so the caller must
    // return at once.
    const cpu_row* row = find_cpu_row(cpu_code);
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
    // Only the driver's copy of the request is overwritten, and its buffer is kept for the outer
    // steps. nest comes last because it runs the next step immediately.
    req_copy.start = address;
    req_copy.length = length;
    absolute_addresses();
    nest(READ_ADR);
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
    // Four version digits and a 12-character name fill bytes 0 to 15. The terminator goes behind
    // the extra bytes before these are read, so the buffer needs 17 bytes plus the extra ones.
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
    // Not null here: read_state found the row for the same cpu_code.
    const cpu_row* row = find_cpu_row(cpu_code);
    const unsigned at = row->state_len == 16 ? 14 : 0;
    const std::uint8_t bits = telegram[at == 14 ? 15 : 0] & 0xC0;
    // The two top bits decide, with a meaning that depends on the row: 0x40 gives stop, or run
    // where stop_when_clear is set.
    const bool stop = row->stop_when_clear ? bits == 0 : bits != 0;
    req_copy.buffer[0] = stop ? 1 : 0;
    req_copy.buffer[1] = telegram[at];
    req_copy.buffer[2] = telegram[at + 1];
    next_now();
}

// ---- dialling and remote connections ----

void Driver::setup_dial()
{
    setup_common(fc_dial);
    // At least 180 ticks, about 10 seconds. The raised value also holds for later requests, until
    // INIT_SS sets a new one.
    timeout_ticks = std::max<std::uint16_t>(timeout_ticks, 180);
    tick_reload = timeout_ticks;
    io_ptr = req_copy.buffer;
    io_count = req_copy.length;
    next_now();
}

void Driver::wait_connect()
{
    // About 178 seconds. Armed explicitly, as no send follows to do it.
    tick_reload = 3240;
    arm();
    next_now();
}

void Driver::register_flag()
{
    timeout_ticks = std::max<std::uint16_t>(timeout_ticks, 180);
    // The pointer outlives the request: idle stores 1 through it when a NAK arrives between
    // requests, so the caller must keep the word alive. A null buffer removes the flag.
    ring_flag_ptr = reinterpret_cast<std::uint16_t*>(req_copy.buffer);
    ring_flag_set = ring_flag_ptr ? 1 : 0;
    next_now();
}

void Driver::long_break()
{
    // Blocks for the full seven seconds with the engine locked.
    hold_break(7000);
    next_now();
}

void Driver::discard_pending()
{
    std::uint8_t c;
    // Takes one character at most and does not wait; finding none is fine.
    line->read(&c, 1);
    next_now();
}
