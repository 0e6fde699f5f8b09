// The request engine: step look-up, the engine routines the steps use, and
// the driver's thread that turns line and clock events into step calls.
#include "driver.h"

#include <chrono>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

class SteadyClock : public DriverClock {
public:
    time_point now() override { return std::chrono::steady_clock::now(); }
    void sleep(std::chrono::milliseconds ms) override { std::this_thread::sleep_for(ms); }
};

// The PC's timer tick: 18.2 per second.
constexpr auto tick_period = std::chrono::microseconds(54945);

void store_status(std::uint16_t* word, std::uint16_t value)
{
    if (word)
        std::atomic_ref<std::uint16_t>(*word).store(value);
}

} // namespace

DriverClock& steady_driver_clock()
{
    static SteadyClock clock;
    return clock;
}

void Driver::run_step()
{
    const script_layout& sc = scripts();
    const unsigned sequence = seq_state >> 8;
    if (sequence > 25)
        return;
    const unsigned index = sc.table[sequence] + (seq_state & 0xFF);
    if (index < sc.step_count)
        (this->*sc.steps[index])();
}

void Driver::advance()
{
    ++seq_state;
    sub_pos = 0;
}

void Driver::go(std::uint16_t state)
{
    seq_state = state;
    sub_pos = 0;
    run_step();
}

void Driver::next_now()
{
    advance();
    run_step();
}

void Driver::go_flat(std::uint16_t index)
{
    const std::uint16_t sequence = seq_state & 0xFF00;
    go(static_cast<std::uint16_t>(sequence | (index - scripts().table[sequence >> 8])));
}

void Driver::arm()
{
    tick_counter = tick_reload;
    tick_armed = 1;
}

void Driver::finish()
{
    std::atomic_ref<unsigned char>(header_[52]).store(0);
    tick_armed = 0;
    tx_event = false;
    const std::uint16_t result = drv_status == st_running ? std::uint16_t(st_done) : drv_status;
    drv_status = 0;
    store_status(req_copy.status_ptr, result);
}

void Driver::nest(std::uint8_t sequence)
{
    outer_return = seq_state;
    seq_state = static_cast<std::uint16_t>((sequence << 8) | 1);
    sub_pos = 0;
    arm();
    run_step();
}

void Driver::unexpected()
{
    rx_pending = 0;
    drv_status = st_unexpected;
    seq_state = 0;
    finish();
}

bool Driver::may_send()
{
    if (!rx_pending)
        return true;
    unexpected();
    return false;
}

void Driver::send(std::uint8_t c)
{
    line->write(c);
    arm();
    tx_event = true;
}

bool Driver::send_doubled(std::uint8_t b)
{
    send(b);
    if (b == DLE && !dle_flag) {
        dle_flag = DLE;
        return false;
    }
    dle_flag = 0;
    return true;
}

void Driver::pause_ms(int ms)
{
    clock_.sleep(std::chrono::milliseconds(ms));
}

void Driver::hold_break(int ms)
{
    tick_armed = 0;
    line->drain();
    line->set_break(true);
    pause_ms(ms);
    line->set_break(false);
}

void Driver::dispatch_rx(std::uint8_t c)
{
    rx_char = c;
    rx_pending = 1;
    if (drv_status == 0) {
        idle(c);
    } else {
        run_step();
        // A receiving step leaves the character marked; the step after it
        // (typically a send) runs at once.
        if (rx_pending && drv_status != 0) {
            rx_pending = 0;
            run_step();
        }
    }
    rx_pending = 0;
}

void Driver::dispatch_tx()
{
    rx_pending = 0;
    if (drv_status != 0)
        run_step();
}

void Driver::tick()
{
    if (!tick_armed)
        return;
    if (tick_counter == 0 || --tick_counter == 0) {
        // A multiplexer that does not echo is one that is not there.
        drv_status = (seq_state >> 8) == 15 ? st_no_interface : st_timeout;
        finish();
    }
}

bool Driver::user_asked(std::uint8_t function) const
{
    return req_copy.area == 0 && req_copy.function == function;
}

void Driver::idle(std::uint8_t c)
{
    if (c != NAK)
        return;
    tick_reload = 180;
    if (ring_flag_ptr)
        store_status(ring_flag_ptr, 1);
}

void Driver::worker()
{
    std::unique_lock lock(engine_);
    auto next_tick = clock_.now() + tick_period;
    bool ticking = false;
    std::uint8_t buf[64];
    while (!stop_) {
        if (const std::size_t n = line->read(buf, sizeof buf)) {
            for (std::size_t i = 0; i < n; ++i)
                dispatch_rx(buf[i]);
            continue;
        }
        if (tx_event) {
            // The character has gone to the line: the transmitter is free.
            tx_event = false;
            dispatch_tx();
            continue;
        }
        const auto now = clock_.now();
        if (tick_armed && !ticking)
            next_tick = now + tick_period;
        ticking = tick_armed;
        if (ticking && now >= next_tick) {
            next_tick += tick_period;
            if (next_tick <= now)
                next_tick = now + tick_period;
            tick();
            continue;
        }
        const int timeout = ticking
            ? static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(next_tick - now).count()) + 1
            : -1;
        lock.unlock();
        const unsigned seen = line->wait(timeout, wake_fd_);
        lock.lock();
        if (seen & DriverLine::wake_ready) {
            std::uint64_t count;
            [[maybe_unused]] const ssize_t r = ::read(wake_fd_, &count, sizeof count);
        }
    }
}
