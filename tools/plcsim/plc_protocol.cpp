/*
 * Runs the dialogue as a state machine that receive() advances. STX leads from idle to the
 * function byte, then the parameters are gathered, and finish_params() has build_plan() queue the
 * rest of the exchange in plan_. From there run_sends() moves queued sends into the answer until
 * the link has to speak, and take_plan() checks or collects what it says. A violation drops the
 * request into the abandoned phase, which lasts until starts_after_abandon() accepts a new STX.
 * Characters need their true arrival times, because gaps decide when a dialogue has been given up.
 */
#include "plc_protocol.h"
#include "plc_wire.h"

using namespace plc_wire;

namespace {

// A dialogue the link has left for this long is over, whatever state it was in.
constexpr double abandon_gap_ms = 1000;
// An STX after this much silence, where the link owes us a handshake, is the
// link starting afresh after giving up on us.
constexpr double restart_gap_ms = 150;
// Once we have given up a request, the link sends the rest of a segment it had
// begun back to back; an STX after a pause this long starts its next request.
constexpr double trailing_gap_ms = 3;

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
    case fc_system_parameters: return "system parameters (0x18)";
    case fc_block_info: return "block information (0x1A)";
    case fc_memory_read: return "memory read (0x04)";
    case fc_memory_write: return "memory write (0x03)";
    case fc_block_read: return "block read (0x06)";
    case fc_block_write: return "block write (0x05)";
    case fc_block_overwrite: return "block overwrite (0x08)";
    case fc_block_delete: return "block delete (0x09)";
    case fc_block_directory: return "block directory (0x1B)";
    case fc_compress: return "compress (0x07)";
    case fc_control_telegram: return "control telegram (0x14)";
    case fc_start_job: return "start control job (0x80)";
    case fc_end_job: return "end control job (0x81)";
    case fc_dial: return "dial (0x7F)";
    default: return "request";
    }
}

// The phase is read before abandon() overwrites it; in idle, fc_ can still belong to an earlier
// request, so its name is not used. Callers must return at once, since the steps in plan_, and
// references to them, are gone afterwards.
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

// Tells a new request's STX from the tail of the refused one. It is new after a pause of 3 ms,
// when nothing has come since the request was abandoned, or when the tail has closed. Sent back to
// back, the STX in 41 02 is still tail, while the one in 10 03 02 starts a request.
bool PlcProtocol::starts_after_abandon(std::uint8_t c, double gap)
{
    if (c == STX && (gap >= trailing_gap_ms || !trailing_ || trailing_closed_))
        return true;
    trailing_ = true;
    if (trailing_dle_)
        trailing_closed_ = c == ETX || c == EOT;
    // A second DLE clears the flag, so in 10 10 03 the 03 is data and does not close the tail.
    trailing_dle_ = !trailing_dle_ && c == DLE;
    return false;
}

// The comparisons are >= because a fault can strike only where its kind applies: a nak fault set
// for character 2 waits for the next DLE ACK sent from there on. The pointer goes into faults_,
// and the caller marks the fault with strike() so that it happens once.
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
    // While parameters or block data come in, an STX can be a data byte, so a pause there does not
    // make it a restart.
    const bool owes_handshake = phase_ == Phase::plan && !plan_.empty() && plan_.front().kind == Step::expect;
    if ((owes_handshake || phase_ == Phase::function) && c == STX && gap >= restart_gap_ms) {
        if (on_note_)
            on_note_("the link gave up the " + request_name() + " and starts again");
        phase_ = Phase::idle;
    }

    // STX is character 0, the function byte 1 and the first parameter 2; fault positions and
    // violation messages use this count.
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
    case Phase::params: fc_ == fc_control_telegram ? take_list_param(c, out) : take_param(c, out); break;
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
    // slow_ms_ keeps its value until start_request() clears it, so a slow fault delays the later
    // answers of the dialogue too.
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
    // The phase has to be set before send(): a silent or nak fault there moves it on to abandoned,
    // and that must stand.
    phase_ = Phase::function;
    Step opening{Step::send, {DLE, ACK}, Step::ack};
    send(opening, out);
}

// The phase stays idle, as the request's STX is still to come. A valid selection counts as a
// dialogue of its own, which matters for the dialogue number a fault waits for.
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
        // The wrong echo is still a valid channel and never the right one: 5 becomes 6, and 31
        // wraps to 1.
        echo = std::uint8_t(ch % 31 + 1);
    }
    out.bytes.push_back(echo);
    if (on_note_)
        on_note_("multiplexer channel " + std::to_string(ch));
}

// Sets what the parameter phase checks against: the number of fixed bytes, the character that must
// follow the closing DLE, and whether data may run on. In address mode 0x14 an address has 4 bytes
// instead of 2, and a memory write carries its end address as well, hence 8 against 2.
void PlcProtocol::take_function(std::uint8_t c, Answer& out)
{
    (void)out;
    const bool wide = mem_.cpu().addr_mode == 0x14;
    fc_ = c;
    open_data_ = false;
    switch (c) {
    case fc_system_parameters: fixed_params_ = 0; terminator_ = EOT; break;
    case fc_block_info: fixed_params_ = 2; terminator_ = EOT; break;
    case fc_memory_read: fixed_params_ = wide ? 8 : 4; terminator_ = EOT; break;
    case fc_memory_write: fixed_params_ = wide ? 8 : 2; terminator_ = EOT; open_data_ = true; break;
    case fc_block_read: fixed_params_ = 2; terminator_ = ETX; break;
    case fc_block_write:
    case fc_block_overwrite: fixed_params_ = 4; terminator_ = ETX; break;
    case fc_block_delete: fixed_params_ = 2; terminator_ = ETX; break;
    case fc_block_directory: fixed_params_ = 1; terminator_ = EOT; break;
    case fc_compress: fixed_params_ = 0; terminator_ = EOT; break;
    // The list is emptied only here and outlives its request, because a later start job reads it
    // in plan_job_values().
    case fc_control_telegram: fixed_params_ = 0; terminator_ = EOT; var_list_.clear(); break;
    case fc_start_job:
    case fc_end_job: fixed_params_ = 0; terminator_ = ETX; break;
    case fc_dial:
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

// 10 10 gives wait, then data with c as the byte 0x10; 10 04 gives wait, then end; 10 41 gives
// wait, then bad. The pending DLE is kept in dle_ between calls, and parameters and collected data
// share it.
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
    // The head is compared as raw characters, so its own DLE DLE never reaches dle_.
    if (params_.size() < prefix) {
        if (c != telegram_head[params_.size()]) {
            violation("byte " + std::to_string(params_.size()) + " of the telegram head 00 00 00 00 10 10 3F", c);
            return;
        }
        params_.push_back(c);
        return;
    }
    // params_ holds the head plus the address of the current variable alone. With 2-byte
    // addresses, 10 30 00 10 10 opens an entry for '0', takes 00 and then the doubled DLE as one
    // 10, which gives address 0x0010.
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
            // The finished address is already in var_list_, so params_ goes back to the bare head
            // for the next one.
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
    if (params_.size() < fixed_params_ && fc_ != fc_control_telegram) {
        violation("parameter byte " + std::to_string(params_.size() + 1) + " of "
                      + std::to_string(fixed_params_) + " before the DLE",
                  terminator);
        return;
    }
    build_plan();
    // build_plan() can still find the request's values wrong; going on to the plan phase would
    // then undo the abandonment.
    if (phase_ == Phase::abandoned)
        return;
    phase_ = Phase::plan;
    run_sends(out);
}

std::uint32_t PlcProtocol::param_word(std::size_t at) const
{
    return std::uint32_t(params_[at]) << 8 | params_[at + 1];
}

// The high byte comes first. Address 1 lies in parameter bytes 2 and 3, or in bytes 4 to 7 in
// address mode 0x14, so n = 1 is valid only for requests that carry two addresses.
std::uint32_t PlcProtocol::param_address(std::size_t n) const
{
    if (mem_.cpu().addr_mode == 0x14)
        return param_word(4 * n) << 16 | param_word(4 * n + 2);
    return param_word(2 * n);
}


// Returns false when a fault has ended the dialogue, and the caller must then send nothing more.
// Silent is tested first because it suppresses the step whatever its tag.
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
                // The step being sent has already left plan_, so the front is the link's DLE and
                // ACK for this code. The extra closing belongs behind those two, and as
                // push_closing() only appends, the remainder is taken off and put back. With code
                // 14 in a final closing, plan_ grows from DLE, ACK to DLE, ACK and the whole
                // exchange for 12.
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

// Sends that follow one another leave as one answer: the DLE ACK and the STX of a data answer go
// out together as 10 06 02.
void PlcProtocol::run_sends(Answer& out)
{
    while (!plan_.empty() && plan_.front().kind == Step::send) {
        // The step is taken out of plan_ first, because send() may clear or rearrange the queue.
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
            if (params_.size() > fixed_params_ && fc_ != fc_control_telegram)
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
            // The action runs before the sends, so the data are handled by the time their
            // acknowledgement goes out.
            s.action(collected_);
            collected_.clear();
            plan_.pop_front();
            run_sends(out);
            return;
        }
        // DLE ETX lands here as well: only DLE EOT ends a block's data.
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
