// The PLC's side of the programming-port protocol, one character at a time:
// every character the link sends is checked against what the dialogue allows
// at that point, and the answers are produced as the PLC gives them.
#pragma once

#include "faults.h"
#include "plc_memory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct ProtocolConfig {
    bool mux = false;    // a programming-port multiplexer stands in front
    bool modem = false;  // a modem adapter stands in front
    // Code of the first closing of a block write, after its header: the PLC is
    // ready for the block's data. (0x12 ends every dialogue.)
    std::uint8_t block_write_first_code = 0x11;
    // A memory read's header repeats the request's addresses (so that a DLE
    // among them travels undoubled); otherwise it is all zero.
    bool addresses_in_read_header = true;
};

// What the PLC sends in answer to one character, after delay_ms.
struct Answer {
    std::vector<std::uint8_t> bytes;
    int delay_ms = 0;
    // A new dialogue began: whatever is still owed to an old one is void.
    bool new_dialogue = false;
};

class PlcProtocol {
public:
    using Sink = std::function<void(const std::string&)>;

    PlcProtocol(PlcMemory& memory, ProtocolConfig config, std::vector<Fault> faults = {});

    // Protocol violations go to violation, notes on the dialogues to note.
    void set_reporting(Sink violation, Sink note);

    // Takes one character from the link, received at now_ms.
    Answer receive(std::uint8_t c, double now_ms = 0);
    // Tells when our last answer went out: silence is counted from then too.
    void sent_at(double ms) { last_tx_ = std::max(last_tx_, ms); }

    unsigned violations() const { return violations_; }
    unsigned dialogues() const { return dialogues_; }
    const std::vector<Fault>& faults() const { return faults_; }
    bool idle() const { return phase_ == Phase::idle; }
    int channel() const { return channel_; }

private:
    enum class Phase { idle, function, params, plan, abandoned };
    struct Step {
        enum Kind { send, expect, collect } kind;
        enum Tag { plain, ack, code };
        Step(Kind k, std::vector<std::uint8_t> b = {}, Tag t = plain) : kind(k), bytes(std::move(b)), tag(t) {}
        std::vector<std::uint8_t> bytes; // send: the bytes; expect: the byte
        Tag tag = plain;
        const char* what = "";
        std::function<void(const std::vector<std::uint8_t>&)> action;
        std::size_t count = 0;           // collect: bytes the data must hold
    };

    // DLE transparency, one character at a time.
    enum class Dle { wait, data, end, bad };
    Dle undouble(std::uint8_t c);

    void start_request(Answer& out);
    void take_function(std::uint8_t c, Answer& out);
    void take_param(std::uint8_t c, Answer& out);
    void take_list_param(std::uint8_t c, Answer& out);
    void take_plan(std::uint8_t c, Answer& out);
    void take_channel(std::uint8_t c, Answer& out);
    void finish_params(std::uint8_t terminator, Answer& out);
    // What the PLC answers once a request's parameters are in, by its kind;
    // each after the DLE ACK that takes the parameters.
    void build_plan();
    void plan_block_info();
    void plan_memory_read();
    void plan_memory_write();
    void plan_block_read();
    void plan_block_write();
    void plan_block_directory();
    void plan_job_values();
    void plan_dial();
    void run_sends(Answer& out);
    bool send(Step& s, Answer& out);

    void push_send(std::vector<std::uint8_t> bytes, Step::Tag tag = Step::plain);
    void push_expect(std::uint8_t c, const char* what);
    void push_ack_expected();
    void push_closing(std::uint8_t code);
    void push_data_answer(const std::vector<std::uint8_t>& head, const std::vector<std::uint8_t>& data);

    void violation(const std::string& what, std::uint8_t got);
    void abandon();
    // Whether c, received after we gave up a request, starts the next one.
    bool starts_after_abandon(std::uint8_t c, double gap);
    Fault* due(Fault::Kind kind);
    void strike(Fault& f)
    {
        f.spent = true;
        f.struck_in = dialogues_;
    }
    std::string request_name() const;

    std::uint32_t param_word(std::size_t at) const;
    // Address n (0 start, 1 end) among the parameters: a word, or two in
    // address mode 0x14.
    std::uint32_t param_address(std::size_t n) const;
    std::size_t variable_address_bytes() const;
    void take_address_byte(std::uint8_t c);

    PlcMemory& mem_;
    ProtocolConfig config_;
    std::vector<Fault> faults_;
    Sink on_violation_, on_note_;

    Phase phase_ = Phase::idle;
    std::uint8_t fc_ = 0;
    unsigned index_ = 0;
    std::vector<std::uint8_t> params_;
    bool dle_ = false;
    // What the link sent after we gave up its request: the rest of a segment
    // it had already begun, which ends with DLE ETX or DLE EOT.
    bool trailing_ = false, trailing_dle_ = false, trailing_closed_ = false;
    std::size_t fixed_params_ = 0;
    bool open_data_ = false;    // parameters run on into data bytes
    std::uint8_t terminator_ = 0;
    std::deque<Step> plan_;
    std::vector<std::uint8_t> collected_;
    int slow_ms_ = 0;
    double last_rx_ = -1e9, last_tx_ = -1e9;
    // Read by tests and benchmarks while the simulator's thread runs.
    std::atomic<int> channel_{0};
    std::atomic<unsigned> violations_{0}, dialogues_{0};
    // The variable list of the last control telegram: (code character, unit address).
    std::vector<std::pair<std::uint8_t, std::uint32_t>> var_list_;
};
