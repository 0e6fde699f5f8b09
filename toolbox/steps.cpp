// The step primitives: each sends or receives one character when it acts and
// re-arms the reply time-out. A sending step that finds a character pending
// ends the request with -6; a receiving step waits for one.
#include "driver.h"

void Driver::send_byte_step(std::uint8_t b)
{
    if (may_send() && send_doubled(b))
        advance();
}

// High byte, then low byte, each doubled when it is DLE.
void Driver::send_word_step(std::uint16_t w)
{
    if (!may_send())
        return;
    const auto b = static_cast<std::uint8_t>(sub_pos == 0 ? w >> 8 : w);
    if (send_doubled(b) && ++sub_pos == 2)
        advance();
}

void Driver::send_stx() { if (may_send()) { send(STX); advance(); } }
void Driver::send_etx() { if (may_send()) { send(ETX); advance(); } }
void Driver::send_eot() { if (may_send()) { send(EOT); advance(); } }
void Driver::send_dle() { if (may_send()) { send(DLE); advance(); } }
void Driver::send_ack() { if (may_send()) { send(ACK); advance(); } }
void Driver::send_nul() { if (may_send()) { send(0); advance(); } }
void Driver::send_cr() { if (may_send()) { send(CR); advance(); } }
void Driver::send_lf() { if (may_send()) { send(LF); advance(); } }
void Driver::send_fc() { if (may_send()) { send(fc_byte); advance(); } }

void Driver::send_block_type() { send_byte_step(req_copy.block_type); }
void Driver::send_block_no() { send_byte_step(req_copy.block_no); }

void Driver::send_start_hi()
{
    if (addr_mode == 0x14)
        send_word_step(start_hi);
    else
        next_now();
}

void Driver::send_start() { send_word_step(start_addr); }

void Driver::send_end_hi()
{
    if (addr_mode == 0x14)
        send_word_step(end_hi);
    else
        next_now();
}

void Driver::send_end()
{
    if (addr_mode == 0x14 || fc_byte == fc_memory_read)
        send_word_step(end_addr);
    else
        next_now();
}

void Driver::send_data()
{
    if (!may_send())
        return;
    const bool filler = filler_mode();
    const unsigned positions = filler ? 2u * io_count : io_count;
    if (stream_pos >= positions) {
        next_now();
        return;
    }
    // Pacing before a new position after every 256; the line drains first.
    if (!dle_flag && stream_pos > 0 && stream_pos % 256 == 0 && sub_pos == 0) {
        line->drain();
        pause_ms(pacing_ms);
        sub_pos = 1;
    }
    const bool data = !filler || (stream_pos + 1) % 2 == 0;
    const std::uint8_t b = data ? io_ptr[io_pos] : (cpu_code == 0x0206 ? 0x00 : 0xFF);
    if (!send_doubled(b))
        return;
    sub_pos = 0;
    ++stream_pos;
    if (data)
        ++io_pos;
    if (stream_pos >= positions)
        advance();
}

void Driver::send_telegram()
{
    if (!may_send())
        return;
    if (sub_pos >= telegram_len) {
        next_now();
        return;
    }
    send(telegram[sub_pos]);
    if (++sub_pos >= telegram_len)
        advance();
}

void Driver::send_channel()
{
    if (!may_send())
        return;
    send(static_cast<std::uint8_t>(req_copy.start | 0x80));
    syspar_valid = 0;
    advance();
}

void Driver::recv_any()
{
    if (!rx_pending)
        return;
    arm();
    advance();
}

void Driver::recv_ack()
{
    if (!rx_pending)
        return;
    arm();
    if (rx_char == NAK) {
        drv_status = st_nak;
        resync = true;
        finish();
        return;
    }
    advance();
}

void Driver::recv_status()
{
    if (!rx_pending)
        return;
    arm();
    if (rx_char != 0)
        drv_status = static_cast<std::uint16_t>(st_plc_error_base + rx_char);
    advance();
}

void Driver::recv_skip()
{
    if (!rx_pending)
        return;
    arm();
    if (++sub_pos >= skip_count)
        advance();
}

void Driver::recv_code()
{
    if (!rx_pending)
        return;
    arm();
    if (!dle_flag && rx_char == DLE) {
        dle_flag = DLE;
        return;
    }
    dle_flag = 0;
    response_code = rx_char;
    advance();
}

// One received data position: on a word-organised byte area the odd
// positions are fillers; nothing beyond the target's size is stored.
void Driver::take_rx_byte(std::uint8_t c)
{
    ++stream_pos;
    if (filler_mode() && stream_pos % 2 == 1)
        return;
    ++rx_count;
    if (io_pos < io_limit)
        io_ptr[io_pos++] = c;
}

void Driver::recv_data()
{
    if (!rx_pending)
        return;
    arm();
    const std::uint8_t c = rx_char;
    if (dle_flag) {
        dle_flag = 0;
        if (c == ETX)
            end_of_data();
        else if (c == DLE)
            take_rx_byte(DLE);
        // a DLE before anything else is dropped together with it
        return;
    }
    if (c == DLE)
        dle_flag = DLE;
    else
        take_rx_byte(c);
}

// The protocol has no block check and the line no parity check we could see,
// so the byte count is what tells the answer to a data-area read from a
// broken one: the addresses of a data area cover exactly its length.
// (Absolute reads follow the CPU's own counting and may bring more or less.)
void Driver::end_of_data()
{
    if (fc_byte == fc_memory_read && req_copy.area != 0 && rx_count != io_limit) {
        if (drv_status == st_running)
            drv_status = st_unexpected;
        // Only what arrived is the caller's data.
        if (rx_count < io_limit)
            req_ptr->length = static_cast<std::uint16_t>(io_ptr - req_copy.buffer + io_pos);
    }
    advance();
}

void Driver::recv_connect()
{
    if (!rx_pending)
        return;
    arm();
    if (rx_char != NAK)
        drv_status = st_no_connection;
    advance();
}

void Driver::recv_echo()
{
    if (!rx_pending)
        return;
    arm();
    if (rx_char != (req_copy.start & 0xFF))
        drv_status = st_no_interface;
    advance();
}

void Driver::opening()
{
    inner_return = seq_state;
    go(EINLEITUNG << 8);
}

void Driver::opening_return()
{
    go(static_cast<std::uint16_t>(inner_return + 1));
}

void Driver::closing()
{
    inner_return = seq_state;
    go(ABSCHLUSS << 8);
}

bool Driver::next_finishes(std::uint16_t state) const
{
    const script_layout& sc = scripts();
    const unsigned sequence = state >> 8;
    const unsigned index = sc.table[sequence] + (state & 0xFF) + 1u;
    return sequence <= END_STEU && index < sc.step_count && sc.steps[index] == &Driver::finish_step;
}

void Driver::evaluate_closing()
{
    if (drv_status != st_running) {
        finish();
        return;
    }
    switch (response_code) {
    case 0x12:
        // A nested request has ended: back to the request that called it.
        if ((inner_return >> 8) == (outer_return >> 8))
            go(static_cast<std::uint16_t>(inner_return + 1));
        else
            go(static_cast<std::uint16_t>(outer_return + 1));
        return;
    case 0x10:
    case 0x11:
    case 0x16:
    case 0x09:
    case 0x00:
        // A nested request whose list ends here has ended too, whatever good
        // code closed it: finishing would end the caller's request early
        // with success and without its data.
        if ((inner_return >> 8) != (outer_return >> 8) && next_finishes(inner_return))
            go(static_cast<std::uint16_t>(outer_return + 1));
        else
            go(static_cast<std::uint16_t>(inner_return + 1));
        return;
    default:
        // The PLC sends its end telegram after an error.
        drv_status = static_cast<std::uint16_t>(st_plc_error_base + response_code);
        go(ABSCHLUSS << 8);
    }
}

void Driver::finish_step()
{
    finish();
}
