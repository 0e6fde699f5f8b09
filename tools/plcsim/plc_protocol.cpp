#include "plc_protocol.h"

#include <cstdio>

namespace {

constexpr std::uint8_t STX = 0x02, ETX = 0x03, EOT = 0x04, ACK = 0x06, DLE = 0x10, NAK = 0x15,
                       CR = 0x0D, LF = 0x0A;
constexpr std::uint8_t code_end = 0x12, error_no_block = 0x14, junk_char = 0x55;

// A dialogue the link has left for this long is over, whatever state it was in.
constexpr double abandon_gap_ms = 1000;
// An STX after this much silence, where the link owes us a handshake, is the
// link starting afresh after giving up on us.
constexpr double restart_gap_ms = 150;
// Once we have given up a request, the link sends the rest of a segment it had
// begun back to back; an STX after a pause this long starts its next request.
constexpr double trailing_gap_ms = 3;

std::string hex(std::uint8_t c)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", c);
    return buf;
}

void append_doubled(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& data)
{
    for (std::uint8_t b : data) {
        out.push_back(b);
        if (b == DLE)
            out.push_back(DLE);
    }
}

// Codes other than these end the dialogue with an error and a second closing.
bool is_error_code(std::uint8_t code)
{
    switch (code) {
    case 0x00: case 0x09: case 0x10: case 0x11: case 0x12: case 0x16: return false;
    default: return true;
    }
}

// The head of a control telegram, before its variables.
const std::uint8_t telegram_head[] = {0, 0, 0, 0, DLE, DLE, '?'};

bool list_code(std::uint8_t c)
{
    return (c >= '0' && c <= '4') || c == '7';
}

} // namespace

PlcProtocol::PlcProtocol(PlcMemory& memory, ProtocolConfig config, std::vector<Fault> faults)
    : mem_(memory), config_(config), faults_(std::move(faults))
{
}

void PlcProtocol::set_reporting(Sink violation, Sink note)
{
    on_violation_ = std::move(violation);
    on_note_ = std::move(note);
}

std::string PlcProtocol::request_name() const
{
    switch (fc_) {
    case 0x18: return "system parameters (0x18)";
    case 0x1A: return "block information (0x1A)";
    case 0x04: return "memory read (0x04)";
    case 0x03: return "memory write (0x03)";
    case 0x06: return "block read (0x06)";
    case 0x05: return "block write (0x05)";
    case 0x08: return "block overwrite (0x08)";
    case 0x09: return "block delete (0x09)";
    case 0x1B: return "block directory (0x1B)";
    case 0x07: return "compress (0x07)";
    case 0x14: return "control telegram (0x14)";
    case 0x80: return "start control job (0x80)";
    case 0x81: return "end control job (0x81)";
    case 0x7F: return "dial (0x7F)";
    default: return "request";
    }
}

void PlcProtocol::violation(const std::string& what, std::uint8_t got)
{
    ++violations_;
    const std::string where = phase_ == Phase::idle || phase_ == Phase::function
        ? std::string("request") : request_name();
    if (on_violation_)
        on_violation_("protocol violation in " + where + " at character " + std::to_string(index_)
                      + ": expected " + what + ", got " + hex(got));
    abandon();
}

void PlcProtocol::abandon()
{
    phase_ = Phase::abandoned;
    plan_.clear();
    collected_.clear();
    dle_ = false;
    trailing_ = trailing_dle_ = trailing_closed_ = false;
}

bool PlcProtocol::starts_after_abandon(std::uint8_t c, double gap)
{
    if (c == STX && (gap >= trailing_gap_ms || !trailing_ || trailing_closed_))
        return true;
    trailing_ = true;
    if (trailing_dle_)
        trailing_closed_ = c == ETX || c == EOT;
    trailing_dle_ = !trailing_dle_ && c == DLE;
    return false;
}

Fault* PlcProtocol::due(Fault::Kind kind)
{
    for (Fault& f : faults_)
        if (!f.spent && f.kind == kind && index_ >= f.at && dialogues_ >= f.dialogue)
            return &f;
    return nullptr;
}

Answer PlcProtocol::receive(std::uint8_t c, double now_ms)
{
    Answer out;
    const double gap = now_ms - std::max(last_rx_, last_tx_);
    last_rx_ = now_ms;
    if (phase_ != Phase::idle && phase_ != Phase::abandoned && gap >= abandon_gap_ms) {
        if (on_note_)
            on_note_("the link left the " + request_name() + " unfinished");
        phase_ = Phase::idle;
    }
    if (phase_ == Phase::abandoned) {
        if (!starts_after_abandon(c, gap))
            return out;
        phase_ = Phase::idle;
    }
    const bool owes_handshake = phase_ == Phase::plan && !plan_.empty() && plan_.front().kind == Step::expect;
    if ((owes_handshake || phase_ == Phase::function) && c == STX && gap >= restart_gap_ms) {
        if (on_note_)
            on_note_("the link gave up the " + request_name() + " and starts again");
        phase_ = Phase::idle;
    }

    index_ = phase_ == Phase::idle ? 0 : index_ + 1;
    switch (phase_) {
    case Phase::idle:
        if (c == STX)
            start_request(out);
        else if ((config_.mux || config_.modem) && c == 0)
            ; // a break (channel selection, hanging up) reads as one NUL on a real line
        else if (config_.mux && (c & 0x80))
            take_channel(c, out);
        else
            violation(config_.mux ? "STX or a channel byte" : "STX to start a request", c);
        break;
    case Phase::function: take_function(c, out); break;
    case Phase::params: fc_ == 0x14 ? take_list_param(c, out) : take_param(c, out); break;
    case Phase::plan: take_plan(c, out); break;
    case Phase::abandoned: break;
    }

    // Every answer ends where the link must send next, so a character added
    // to it is one the link finds waiting when it wants to send.
    if (!out.bytes.empty()) {
        if (Fault* f = due(Fault::junk)) {
            strike(*f);
            out.bytes.push_back(junk_char);
            if (on_note_)
                on_note_("fault: unexpected character after character " + std::to_string(index_));
            abandon();
        }
    }
    out.delay_ms = out.bytes.empty() ? 0 : slow_ms_;
    return out;
}

void PlcProtocol::start_request(Answer& out)
{
    ++dialogues_;
    out.new_dialogue = true;
    slow_ms_ = 0;
    fc_ = 0;
    params_.clear();
    dle_ = false;
    phase_ = Phase::function;
    Step opening{Step::send, {DLE, ACK}, Step::ack};
    send(opening, out);
}

void PlcProtocol::take_channel(std::uint8_t c, Answer& out)
{
    const int ch = c & 0x7F;
    if (ch < 1 || ch > 31) {
        violation("a channel byte 0x81-0x9F", c);
        return;
    }
    ++dialogues_;
    if (Fault* f = due(Fault::silent)) {
        strike(*f);
        if (on_note_)
            on_note_("fault: the multiplexer stays silent");
        return;
    }
    channel_ = ch;
    std::uint8_t echo = std::uint8_t(ch);
    if (Fault* f = due(Fault::echo)) {
        strike(*f);
        echo = std::uint8_t(ch % 31 + 1);
    }
    out.bytes.push_back(echo);
    if (on_note_)
        on_note_("multiplexer channel " + std::to_string(ch));
}

void PlcProtocol::take_function(std::uint8_t c, Answer& out)
{
    (void)out;
    const bool wide = mem_.cpu().addr_mode == 0x14;
    fc_ = c;
    open_data_ = false;
    switch (c) {
    case 0x18: fixed_params_ = 0; terminator_ = EOT; break;
    case 0x1A: fixed_params_ = 2; terminator_ = EOT; break;
    case 0x04: fixed_params_ = wide ? 8 : 4; terminator_ = EOT; break;
    case 0x03: fixed_params_ = wide ? 8 : 2; terminator_ = EOT; open_data_ = true; break;
    case 0x06: fixed_params_ = 2; terminator_ = ETX; break;
    case 0x05:
    case 0x08: fixed_params_ = 4; terminator_ = ETX; break;
    case 0x09: fixed_params_ = 2; terminator_ = ETX; break;
    case 0x1B: fixed_params_ = 1; terminator_ = EOT; break;
    case 0x07: fixed_params_ = 0; terminator_ = EOT; break;
    case 0x14: fixed_params_ = 0; terminator_ = EOT; var_list_.clear(); break;
    case 0x80:
    case 0x81: fixed_params_ = 0; terminator_ = ETX; break;
    case 0x7F:
        if (!config_.modem) {
            violation("a function byte (dialling needs --modem)", c);
            return;
        }
        fixed_params_ = 0; terminator_ = ETX; open_data_ = true; break;
    default:
        violation("a function byte", c);
        return;
    }
    phase_ = Phase::params;
}

PlcProtocol::Dle PlcProtocol::undouble(std::uint8_t c)
{
    if (dle_) {
        dle_ = false;
        if (c == DLE)
            return Dle::data;
        return c == EOT || c == ETX ? Dle::end : Dle::bad;
    }
    if (c == DLE) {
        dle_ = true;
        return Dle::wait;
    }
    return Dle::data;
}

void PlcProtocol::take_param(std::uint8_t c, Answer& out)
{
    switch (undouble(c)) {
    case Dle::wait: return;
    case Dle::end: finish_params(c, out); return;
    case Dle::bad: violation("DLE, EOT or ETX after a DLE", c); return;
    case Dle::data: break;
    }
    if (!open_data_ && params_.size() == fixed_params_) {
        violation(std::string("DLE ") + (terminator_ == EOT ? "EOT" : "ETX") + " after "
                      + std::to_string(fixed_params_) + " parameter bytes",
                  c);
        return;
    }
    params_.push_back(c);
}

// The control telegram: 00 00 00 00, DLE DLE, '?', then per variable DLE and
// a code character followed by its address with DLE doubled, then DLE EOT.
void PlcProtocol::take_list_param(std::uint8_t c, Answer& out)
{
    constexpr std::size_t prefix = sizeof telegram_head;
    const std::size_t addr_len = variable_address_bytes();
    if (params_.size() < prefix) {
        if (c != telegram_head[params_.size()]) {
            violation("byte " + std::to_string(params_.size()) + " of the telegram head 00 00 00 00 10 10 3F", c);
            return;
        }
        params_.push_back(c);
        return;
    }
    const bool in_entry = !var_list_.empty();
    const std::size_t have = params_.size() - prefix; // address bytes of the current entry
    if (dle_) {
        dle_ = false;
        if (c == EOT) {
            if (in_entry && have != addr_len) {
                violation("address byte " + std::to_string(have + 1) + " of a variable", c);
                return;
            }
            finish_params(EOT, out);
            return;
        }
        if (c == DLE && in_entry && have < addr_len) {
            take_address_byte(c);
            return;
        }
        if (list_code(c) && (!in_entry || have == addr_len)) {
            var_list_.push_back({c, 0});
            params_.resize(prefix);
            return;
        }
        violation("a variable code character, a doubled DLE or EOT after DLE", c);
        return;
    }
    if (c == DLE) {
        dle_ = true;
        return;
    }
    if (!in_entry || have >= addr_len) {
        violation("DLE before the next variable", c);
        return;
    }
    take_address_byte(c);
}

std::size_t PlcProtocol::variable_address_bytes() const
{
    return mem_.cpu().addr_mode == 0x14 ? 4 : 2;
}

// One byte of the current variable's address (a doubled DLE included); the
// address is complete with its last byte.
void PlcProtocol::take_address_byte(std::uint8_t c)
{
    params_.push_back(c);
    if (params_.size() - sizeof telegram_head == variable_address_bytes()) {
        std::uint32_t a = 0;
        for (std::size_t i = sizeof telegram_head; i < params_.size(); ++i)
            a = a << 8 | params_[i];
        var_list_.back().second = a;
    }
}

void PlcProtocol::finish_params(std::uint8_t terminator, Answer& out)
{
    if (terminator != terminator_) {
        violation(std::string("DLE ") + (terminator_ == EOT ? "EOT" : "ETX") + " to end the request",
                  terminator);
        return;
    }
    if (params_.size() < fixed_params_ && fc_ != 0x14) {
        violation("parameter byte " + std::to_string(params_.size() + 1) + " of "
                      + std::to_string(fixed_params_) + " before the DLE",
                  terminator);
        return;
    }
    build_plan(terminator);
    if (phase_ == Phase::abandoned)
        return;
    phase_ = Phase::plan;
    run_sends(out);
}

std::uint32_t PlcProtocol::param_word(std::size_t at) const
{
    return std::uint32_t(params_[at]) << 8 | params_[at + 1];
}

void PlcProtocol::push_send(std::vector<std::uint8_t> bytes, Step::Tag tag)
{
    Step s{Step::send, std::move(bytes), tag};
    plan_.push_back(std::move(s));
}

void PlcProtocol::push_expect(std::uint8_t c, const char* what)
{
    Step s{Step::expect, {c}};
    s.what = what;
    plan_.push_back(std::move(s));
}

void PlcProtocol::push_ack_expected()
{
    push_expect(DLE, "DLE of the link's DLE ACK");
    push_expect(ACK, "ACK after the link's DLE");
}

void PlcProtocol::push_closing(std::uint8_t code)
{
    push_send({STX});
    push_ack_expected();
    std::vector<std::uint8_t> tele;
    append_doubled(tele, {code});
    tele.push_back(DLE);
    tele.push_back(EOT);
    push_send(tele, Step::code);
    push_ack_expected();
    if (is_error_code(code))
        push_closing(code_end); // after an error the PLC ends the dialogue
}

void PlcProtocol::push_data_answer(const std::vector<std::uint8_t>& head, const std::vector<std::uint8_t>& data)
{
    push_send({STX});
    push_ack_expected();
    // Status and header bytes travel as they are; only the data are doubled.
    std::vector<std::uint8_t> tele = head;
    append_doubled(tele, data);
    tele.push_back(DLE);
    tele.push_back(ETX);
    push_send(tele);
    push_ack_expected();
}

void PlcProtocol::build_plan(std::uint8_t)
{
    plan_.clear();
    const CpuModel& cpu = mem_.cpu();
    const bool wide = cpu.addr_mode == 0x14;
    push_send({DLE, ACK}, Step::ack);
    switch (fc_) {
    case 0x18:
        push_data_answer({0}, mem_.system_parameters());
        push_closing(code_end);
        break;
    case 0x1A: {
        const DataBlock* b = mem_.block(params_[0], params_[1]);
        if (b)
            push_data_answer({0}, mem_.block_info(*b, params_[0], params_[1]));
        else
            push_data_answer({error_no_block}, {});
        push_closing(code_end);
        break;
    }
    case 0x04: {
        const std::uint32_t start = wide ? param_word(0) << 16 | param_word(2) : param_word(0);
        const std::uint32_t end = wide ? param_word(4) << 16 | param_word(6) : param_word(2);
        std::vector<std::uint8_t> data = mem_.read_range(start, end);
        if (data.empty()) {
            violation("an end address after the start address", params_.back());
            return;
        }
        std::vector<std::uint8_t> head = {0};
        if (config_.addresses_in_read_header)
            head.insert(head.end(), params_.begin(), params_.end());
        else
            head.resize(1 + fixed_params_, 0);
        push_data_answer(head, data);
        push_closing(code_end);
        break;
    }
    case 0x03: {
        const std::uint32_t start = wide ? param_word(0) << 16 | param_word(2) : param_word(0);
        std::vector<std::uint8_t> data(params_.begin() + fixed_params_, params_.end());
        const bool in_words = cpu.word_memory && !mem_.byte_addressed(start);
        if (data.empty() || (in_words && data.size() % 2)) {
            violation(in_words ? "an even number of data bytes" : "data bytes", DLE);
            return;
        }
        if (wide) {
            const std::uint32_t end = param_word(4) << 16 | param_word(6);
            if (read_units(cpu, start, end) * unit_size(cpu) != data.size()) {
                violation(std::to_string(read_units(cpu, start, end) * unit_size(cpu))
                              + " data bytes for the end address, not " + std::to_string(data.size()),
                          DLE);
                return;
            }
        }
        if (cpu.byte_area_words && mem_.byte_area(start) >= 0) {
            for (std::size_t i = 0; i < data.size(); i += 2)
                if (data[i] != cpu.filler) {
                    violation("the filler byte " + hex(cpu.filler) + " at data position " + std::to_string(i + 1),
                              data[i]);
                    return;
                }
        }
        mem_.write_bytes(start, data);
        push_closing(code_end);
        break;
    }
    case 0x06: {
        const DataBlock* b = mem_.block(params_[0], params_[1]);
        if (b)
            push_data_answer({0}, mem_.read_units(b->data_unit, b->words * (cpu.word_memory ? 1 : 2)));
        else
            push_data_answer({error_no_block}, {});
        push_closing(code_end);
        break;
    }
    case 0x05:
    case 0x08: {
        const std::uint8_t type = params_[0], number = params_[1];
        const std::uint16_t words = std::uint16_t(param_word(2));
        push_closing(config_.block_write_first_code);
        push_expect(STX, "STX before the block's data");
        push_send({DLE, ACK}, Step::ack);
        push_expect(0x00, "NUL before the block's data");
        Step collect(Step::collect);
        collect.count = std::size_t(words) * 2;
        collect.action = [this, type, number, words](const std::vector<std::uint8_t>& data) {
            if (!mem_.add_block(type, number, words))
                return;
            mem_.write_bytes(mem_.block(type, number)->data_unit, data);
        };
        plan_.push_back(std::move(collect));
        push_send({DLE, ACK}, Step::ack);
        push_closing(code_end);
        break;
    }
    case 0x09:
        push_closing(mem_.delete_block(params_[0], params_[1]) ? code_end : error_no_block);
        break;
    case 0x1B: {
        std::vector<std::uint8_t> dir;
        for (const auto& [key, b] : mem_.blocks())
            if (key.first == params_[0])
                dir.insert(dir.end(), {key.second, 0, std::uint8_t((b.words + 5) >> 8), std::uint8_t(b.words + 5)});
        push_data_answer({0}, dir);
        push_closing(code_end);
        break;
    }
    case 0x07:
    case 0x14:
    case 0x81:
        push_closing(code_end);
        break;
    case 0x80: {
        // Three header bytes, then per variable three bytes and its value: one
        // byte for inputs, outputs and flags, a pad and the word otherwise.
        std::vector<std::uint8_t> data = {0, 0, 0};
        for (const auto& [code, unit] : var_list_) {
            data.insert(data.end(), {std::uint8_t(code), 0, 0});
            const std::uint64_t a = mem_.byte_address(unit);
            if (code <= '2') {
                data.push_back(mem_.byte_at(a + (cpu.byte_area_words ? 1 : 0)));
            } else {
                data.insert(data.end(), {0, mem_.byte_at(a), mem_.byte_at(a + 1)});
            }
        }
        push_send({STX});
        push_ack_expected();
        std::vector<std::uint8_t> tele;
        append_doubled(tele, data);
        tele.push_back(DLE);
        tele.push_back(ETX);
        push_send(tele);
        push_ack_expected();
        break;
    }
    case 0x7F:
        if (params_.size() < 3 || params_[params_.size() - 2] != CR || params_.back() != LF) {
            violation("a number ending in CR LF", params_.empty() ? 0 : params_.back());
            return;
        }
        push_send({NAK}); // the adapter's sign that the line is connected
        break;
    }
}

bool PlcProtocol::send(Step& s, Answer& out)
{
    if (Fault* f = due(Fault::silent)) {
        strike(*f);
        if (on_note_)
            on_note_("fault: silent from character " + std::to_string(index_));
        abandon();
        return false;
    }
    if (s.tag == Step::ack) {
        if (Fault* f = due(Fault::nak)) {
            strike(*f);
            out.bytes.insert(out.bytes.end(), {DLE, NAK});
            if (on_note_)
                on_note_("fault: NAK after character " + std::to_string(index_));
            abandon();
            return false;
        }
    }
    if (s.tag == Step::code) {
        if (Fault* f = due(Fault::code)) {
            strike(*f);
            s.bytes.clear();
            append_doubled(s.bytes, {std::uint8_t(f->value)});
            s.bytes.insert(s.bytes.end(), {DLE, EOT});
            // The error's own closing follows once the link has acknowledged.
            if (is_error_code(std::uint8_t(f->value))) {
                auto after = plan_.begin();
                for (int i = 0; i < 2 && after != plan_.end(); ++i)
                    ++after;
                std::deque<Step> tail(after, plan_.end());
                plan_.erase(after, plan_.end());
                push_closing(code_end);
                plan_.insert(plan_.end(), tail.begin(), tail.end());
            }
            if (on_note_)
                on_note_("fault: closing code " + hex(std::uint8_t(f->value)));
        }
    }
    if (Fault* f = due(Fault::slow)) {
        strike(*f);
        slow_ms_ = f->value;
    }
    out.bytes.insert(out.bytes.end(), s.bytes.begin(), s.bytes.end());
    return true;
}

void PlcProtocol::run_sends(Answer& out)
{
    while (!plan_.empty() && plan_.front().kind == Step::send) {
        Step s = std::move(plan_.front());
        plan_.pop_front();
        if (!send(s, out))
            return;
    }
    if (plan_.empty() && phase_ == Phase::plan) {
        phase_ = Phase::idle;
        if (on_note_) {
            std::string line = request_name() + " done";
            for (std::size_t i = 0; i < fixed_params_ && i < params_.size(); ++i)
                line += " " + hex(params_[i]).substr(2);
            if (params_.size() > fixed_params_ && fc_ != 0x14)
                line += ", " + std::to_string(params_.size() - fixed_params_) + " data bytes";
            on_note_(line);
        }
    }
}

void PlcProtocol::take_plan(std::uint8_t c, Answer& out)
{
    Step& s = plan_.front();
    if (s.kind == Step::expect) {
        if (c != s.bytes[0]) {
            violation(std::string(s.what) + " (" + hex(s.bytes[0]) + ")", c);
            return;
        }
        plan_.pop_front();
    } else if (s.kind == Step::collect) {
        const Dle d = undouble(c);
        if (d == Dle::wait)
            return;
        if (d == Dle::end && c == EOT) {
            if (collected_.size() != s.count) {
                violation(std::to_string(s.count) + " data bytes before DLE EOT, not "
                              + std::to_string(collected_.size()),
                          c);
                return;
            }
            s.action(collected_);
            collected_.clear();
            plan_.pop_front();
            run_sends(out);
            return;
        }
        if (d != Dle::data) {
            violation("DLE or EOT after a DLE in the data", c);
            return;
        }
        if (collected_.size() == s.count) {
            violation("DLE EOT after " + std::to_string(s.count) + " data bytes", c);
            return;
        }
        collected_.push_back(c);
        return;
    }
    run_sends(out);
}
