// The driver's entry, its checks, and the serial interface's set-up and
// release (INIT_SS, DEINIT_SS), which complete inside the entry call.
#include "driver.h"

#include "word_wait.h"

#include <pthread.h>

Driver::Driver(LineOpener opener, unsigned char* header, DriverClock& clock)
    : opener_(std::move(opener)), header_(header), clock_(clock)
{
}

Driver::~Driver()
{
    stop_worker();
}

void Driver::entry(par_block_t* block)
{
    if (std::atomic_ref<unsigned char>(header_[tool_busy_offset]).exchange(1)) {
        if (block->status_ptr) {
            std::atomic_ref<std::uint16_t>(*block->status_ptr).store(st_busy);
            sync_word::wake(block->status_ptr);
        }
        return;
    }
    // The driver's thread goes before the line it waits on is released.
    if (block->function == INIT_SS || block->function == DEINIT_SS)
        stop_worker();
    else
        reopen_if_lost(block->function);
    {
        std::lock_guard lock(engine_);
        begin(block);
    }
    if (line)
        line->wake();
}

void Driver::begin(par_block_t* block)
{
    req_ptr = block;
    req_copy = *block;
    drv_status = st_running;
    tick_armed = 0;
    tx_event = false;
    if (req_copy.status_ptr)
        std::atomic_ref<std::uint16_t>(*req_copy.status_ptr).store(st_running);
    byte_area = 0;
    tick_counter = tick_reload = timeout_ticks;

    const auto function = static_cast<std::int8_t>(req_copy.function);
    const bool service = function == INIT_SS || function == DEINIT_SS;
    // Areas are for the data access; other requests with one are refused.
    const bool bad_area = req_copy.area != 0 && !service && function != READ_ADR && function != WRITE_ADR;
    if (function > static_cast<std::int8_t>(max_function) || function <= R_W_DATEN || bad_area) {
        drv_status = st_bad_function;
        finish();
        return;
    }
    if (!service && !line) {
        drv_status = st_no_interface;
        finish();
        return;
    }
    if (function > DEINIT_SS) {
        io_pos = stream_pos = rx_count = 0;
        remaining = 0;
        dle_flag = 0;
    }
    const int sequence = (req_copy.area != 0 && !service) ? int(R_W_DATEN) : int(function);
    seq_state = outer_return = static_cast<std::uint16_t>(sequence << 8);
    sub_pos = 0;
    if (resync && !service) {
        // The driver's thread starts the request once the line is quiet.
        quieting = true;
        last_heard = clock_.now();
        arm();
        return;
    }
    run_step();
}

// A line that hung up (an adapter unplugged, the other side restarted) is
// opened again, once, when the next request comes.
void Driver::reopen_if_lost(std::uint8_t function)
{
    if (line_index < 0 || function <= DEINIT_SS || function > max_function || (line && !line->hung_up()))
        return;
    const int index = line_index;
    stop_worker();
    std::lock_guard lock(engine_);
    open_line(index);
}

bool Driver::open_line(int index)
{
    line = opener_(index);
    if (!line)
        return false;
    line_index = index;
    resync = false;
    // DTR on, RTS off, as the PLC's cable expects them.
    line->set_modem_lines(true, false);
    start_worker();
    return true;
}

void Driver::start_worker()
{
    stop_ = false;
    thread_ = std::thread(&Driver::worker, this);
    // So that it can be told apart in a process listing.
    pthread_setname_np(thread_.native_handle(), tool_file_name);
}

void Driver::stop_worker()
{
    if (thread_.joinable()) {
        {
            std::lock_guard lock(engine_);
            stop_ = true;
        }
        line->wake();
        thread_.join();
    }
    if (line)
        line->set_modem_lines(false, false);
    line.reset();
}

void Driver::init_ss()
{
    syspar_valid = 0;
    timeout_ticks = req_copy.length;
    tick_armed = 0;
    // Any earlier line and thread were released by the entry.
    line_index = -1;
    if (req_copy.start > 3 || !open_line(req_copy.start)) {
        drv_status = st_no_interface;
        finish();
        return;
    }
    drv_status = 0;
    finish();
}

void Driver::deinit_ss()
{
    line_index = -1;
    drv_status = 0;
    finish();
}
