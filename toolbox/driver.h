// The REVE.ZIV request engine: one instance per loaded driver. A request is a
// sequence of step routines (script_table); each step sends or receives one
// character. The caller's thread enters through entry(); the driver's own
// thread waits on the line and the clock and runs the steps.
#pragma once

#include "driver_clock.h"
#include "driver_state.h"
#include "function_bytes.h"
#include "line.h"
#include "par_block.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

struct cpu_row;

class Driver : private DriverFrame, private DriverProtocol, private DriverSteps {
public:
    // header: the driver's image header (busy flag at tool_busy_offset); clock: the
    // time its thread waits by.
    Driver(LineOpener opener, unsigned char* header, DriverClock& clock = steady_driver_clock());
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    void entry(par_block_t* block);

private:
    // What tests and the fuzzer may look at (tests/driver_probe.h).
    friend struct DriverProbe;

    using Step = void (Driver::*)();
    // The step list of every sequence, back to back; table[s] (script_table)
    // is where sequence s starts.
    struct script_layout {
        const Step* steps;   // every list, in sequence order
        std::uint16_t step_count;
        std::uint16_t table[END_STEU + 1];
    };
    static const script_layout& scripts();

    // ---- the line ----
    std::unique_ptr<DriverLine> line;   // null until INIT_SS has opened it
    int line_index = -1;                // the interface INIT_SS set up; -1 none
    bool tx_event = false;              // a character has gone out: the next step may send
    bool undrained = false;             // characters written since the line last drained
    // A request ended in the middle of a dialogue: the next one first waits
    // for the line to go quiet and discards what is left of the old one.
    bool resync = false;
    bool quieting = false;
    DriverClock::time_point last_heard{};  // while quieting: when the last character came

    // ---- engine (engine.cpp) ----
    void run_step();
    void advance();
    void go(std::uint16_t state);
    void next_now();
    void go_flat(std::uint16_t index);
    void arm();
    void finish();
    void nest(std::uint8_t sequence);
    void unexpected();
    bool may_send();
    void send(std::uint8_t c);
    bool send_doubled(std::uint8_t b);
    void hold_break(int ms);
    void pause_ms(int ms);
    void dispatch_rx(std::uint8_t c);
    void dispatch_tx();
    void tick();
    void idle(std::uint8_t c);
    // The caller asked for this function itself (not nested, no area).
    bool user_asked(std::uint8_t function) const;
    // Whether step is the one the engine stands at.
    bool at_step(Step step) const;
    // How long to let the rest of a telegram gather before reading it.
    std::chrono::milliseconds gather_time() const;
    void worker();

    // ---- steps (steps.cpp): primitives ----
    void send_stx();
    void send_etx();
    void send_eot();
    void send_dle();
    void send_ack();
    void send_nul();
    void send_cr();
    void send_lf();
    void send_fc();
    void send_block_type();
    void send_block_no();
    void send_start_hi();
    void send_start();
    void send_end_hi();
    void send_end();
    void send_data();
    void send_telegram();
    void send_channel();
    void recv_any();
    void recv_ack();
    void recv_status();
    void recv_skip();
    void recv_code();
    void recv_data();
    void recv_connect();
    void recv_echo();
    void opening();
    void opening_return();
    void closing();
    void evaluate_closing();
    // Whether the step after state is the end of its request.
    bool next_finishes(std::uint16_t state) const;
    void finish_step();
    void send_byte_step(std::uint8_t b);
    void send_word_step(std::uint16_t w);
    void take_rx_byte(std::uint8_t c);
    void end_of_data();

    // ---- steps (requests.cpp) ----
    void init_ss();
    void deinit_ss();
    void ensure_syspar();
    void ensure_syspar_always();
    void look_up_block();
    void start_transfer();
    void next_chunk();
    void setup_syspar();
    void setup_syspar_nested();
    void eval_syspar();
    void setup_bstinfo();
    void setup_bstinfo_nested();
    void eval_bstinfo();
    void setup_read();
    void setup_read_nested();
    void setup_write();
    void setup_write_nested();
    void setup_bstread();
    void setup_bstwrite();
    void setup_bstovwrite();
    void setup_bstdelete();
    void setup_bstbuch();
    void setup_compress();
    void restore_timeout();
    void mux_break();
    void build_identification();
    void read_state();
    void eval_state();
    void setup_dial();
    void wait_connect();
    void register_flag();
    void long_break();
    void discard_pending();
    void take_list();
    void split_list();
    void build_telegram();
    void resume_after_lookup();
    void list_continue();
    void setup_anf();
    void extract_values();
    void setup_end();
    void next_list_chunk();

    void setup_common(std::uint8_t fc);
    void setup_block_write(std::uint8_t fc);
    void setup_target(std::uint8_t fc, std::uint8_t* target, std::uint16_t size);
    void copy_list_chunk();
    const cpu_row* table_row();
    void read_nested(std::uint8_t* target, std::uint16_t address, std::uint16_t length);

    // ---- addresses (addresses.cpp) ----
    bool data_block_addresses(std::uint8_t area);
    bool byte_area_addresses(std::uint8_t area);
    void absolute_addresses();
    void set_range(std::uint32_t first, std::uint32_t last);
    bool filler_mode() const;
    std::uint16_t syspar_word(int offset) const;

    // What the driver's thread knows between its passes.
    struct WorkerState {
        DriverClock::time_point next_tick{};
        bool ticking = false;
        bool unread = true;      // the line may hold what we have not read
        unsigned sends = 0;      // characters sent since the line was read
        bool may_gather = false; // something came or went since the last gathering
    };
    bool take_input(WorkerState& w);
    void transmitter_free(WorkerState& w);
    bool quiet_enough(DriverClock::time_point now);
    bool tick_due(WorkerState& w, DriverClock::time_point now);
    bool gather(WorkerState& w, std::unique_lock<std::mutex>& lock);
    void wait_for_line(WorkerState& w, std::unique_lock<std::mutex>& lock, DriverClock::time_point now);

    void start_worker();
    void stop_worker();
    bool open_line(int index);
    void reopen_if_lost(std::uint8_t function);
    void begin(par_block_t* block);

    LineOpener opener_;
    unsigned char* header_;
    DriverClock& clock_;
    std::mutex engine_;
    std::thread thread_;
    bool stop_ = false;
};

// Control characters of the line.
inline constexpr std::uint8_t STX = 0x02, ETX = 0x03, EOT = 0x04, ACK = 0x06, DLE = 0x10, NAK = 0x15,
    CR = 0x0D, LF = 0x0A;

// What the CPU table says about one CPU code.
struct cpu_row {
    std::uint16_t code;
    std::uint8_t addr_mode;
    std::uint8_t name_row;
    std::uint8_t extra_bytes;   // identification bytes read from 0xEA50
    std::uint16_t state_addr;
    std::uint8_t state_len;
    bool stop_when_clear;       // STOP when bits 6-7 are both 0 (else when not)
};
// The row of code, or null (status 519). The name row of 0x00FF depends on
// system-parameter word 14.
const cpu_row* find_cpu_row(std::uint16_t code);
extern const char cpu_names[10][12];
