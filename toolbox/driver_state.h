// The request engine's state, in its three groups: the frame (the request
// and where the engine stands), the protocol (what a dialogue with the PLC
// carries) and the working state of the steps.
#pragma once

#include "par_block.h"

#include <cstdint>

// The request being run and where the engine stands in it.
struct DriverFrame {
    // The request functions of the parameter block. A request runs as the
    // sequence of its function's number; 0 to 2 are the driver's own.
    enum Function : std::uint8_t {
        EINLEITUNG, ABSCHLUSS, R_W_DATEN, INIT_SS, DEINIT_SS, READ_SYSPAR, READ_BSTINFO, READ_ADR, WRITE_ADR,
        BSTREAD, BSTWRITE, BSTOVWRITE, BSTDELETE, BSTBUCH, KOMPRIMIEREN, MUX, AGINFO, AGZUSTAND, DIALNR,
        RINGIND, TELEEND, INIT_STEU, READ_MIX, EIN_STEU, ANF_STEU, END_STEU
    };

    par_block_t req_copy = {};
    par_block_t* req_ptr = nullptr;
    std::uint16_t drv_status = 0;
    // Where the request engine stands: the sequence (0..25, a request's own
    // by its function code; 0 and 1 also serve as the opening and closing
    // sub-dialogues) in the high byte, the step within it in the low byte.
    // The returns hold such a position to go back to: outer_return after a
    // nested request, inner_return after a sub-dialogue.
    std::uint16_t seq_state = 0;
    std::uint16_t outer_return = 0;
    std::uint16_t inner_return = 0;
    std::uint8_t max_function = END_STEU;
    std::uint16_t pacing_ms = 200;
    std::uint16_t timeout_ticks = 36;
    std::uint16_t rx_pending = 0;
    std::uint16_t tick_counter = 0;
    std::uint16_t tick_reload = 0;
    std::uint8_t tick_armed = 0;
    std::uint16_t* ring_flag_ptr = nullptr;
    std::uint16_t ring_flag_set = 0;
};

// What the dialogues with the PLC carry and what the driver has learnt
// of the PLC.
struct DriverProtocol {
    std::uint8_t fc_byte = 0;
    std::uint8_t response_code = 0;
    std::uint8_t dle_flag = 0;
    std::uint16_t io_pos = 0;
    std::uint16_t stream_pos = 0;
    std::uint8_t* io_ptr = nullptr;
    std::uint16_t remaining = 0;
    std::uint8_t skip_count = 4;
    std::uint8_t byte_area = 0;
    std::uint8_t syspar_valid = 0;
    std::uint8_t syspar[46] = {};
    std::uint8_t bstinfo[18] = {};
    std::uint16_t cpu_code = 0;
    std::uint8_t addr_mode = 8;
    std::uint16_t start_hi = 0, start_addr = 0, end_hi = 0, end_addr = 0;
    std::uint16_t db_words = 0;
    std::uint8_t cached_type = 0, cached_no = 0;
    std::uint8_t list_copy[120] = {};
    std::uint8_t telegram[256] = {};
};

// The working state of the steps.
struct DriverSteps {
    std::uint8_t rx_char = 0;
    std::uint16_t sub_pos = 0;      // characters a multi-character step has done
    std::uint16_t io_limit = 0;     // bytes the current receive target holds
    std::uint16_t io_count = 0;     // data bytes the current send takes
    std::uint16_t rx_count = 0;     // data bytes received, stored or not
    std::uint8_t ver_plc = 0, ver_pc = 0;
    std::uint16_t telegram_len = 0;
    std::uint8_t* list_ptr = nullptr;   // the caller's variable list
    std::uint16_t list_count = 0;       // its number of entries
    std::uint16_t list_offset = 0;      // entries before the current chunk
    std::uint16_t chunk_entries = 0;    // entries in list_copy
    std::uint16_t mix_left = 0;         // READ_MIX entries still to read
    std::uint8_t* mix_out = nullptr;    // READ_MIX output position
    std::uint16_t build_pos = 0;        // entry the telegram is built up to
    bool looked_up = false;             // block information for build_pos fetched
};
