// The request engine: step look-up, the engine routines the steps use, and
// the driver's thread that turns line and clock events into step calls.
#include "driver.h"

#include "word_wait.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

class SteadyClock : public DriverClock {
public:
    time_point now() override { return std::chrono::steady_clock::now(); }
    void sleep(std::chrono::milliseconds ms) override { std::this_thread::sleep_for(ms); }
};

// The PC's timer tick: 18.2 per second.
constexpr auto tick_period = std::chrono::microseconds(54945);
// Silence on the line after which a PLC has stopped sending what was left of
// a broken dialogue: 16 characters at 9600 baud.
constexpr auto quiet_period = std::chrono::milliseconds(20);

void store_status(std::uint16_t* word, std::uint16_t value)
{
    if (!word)
        return;
    std::atomic_ref<std::uint16_t>(*word).store(value);
    // A caller waiting for its status word wakes now, instead of polling.
    sync_word::wake(word);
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
    if (sequence > END_STEU)
        return;
    const unsigned index = sc.table[sequence] + (seq_state & 0xFF);
    if (index < sc.step_count)
        (this->*sc.steps[index])();
}

bool Driver::at_step(Step step) const
{
    const script_layout& sc = scripts();
    const unsigned sequence = seq_state >> 8;
    const unsigned index = sequence <= END_STEU ? sc.table[sequence] + (seq_state & 0xFF) : sc.step_count;
    return index < sc.step_count && sc.steps[index] == step;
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
    std::atomic_ref<unsigned char>(header_[tool_busy_offset]).store(0);
    tick_armed = 0;
    tx_event = false;
    quieting = false;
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
    resync = true;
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
    undrained = true;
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
        drv_status = (seq_state >> 8) == MUX ? st_no_interface : st_timeout;
        resync = true;
        finish();
    }
}

std::chrono::milliseconds Driver::gather_time() const
{
    // Only in the data of a memory read, whose length we know. A character
    // of 12 bits takes 1.25 ms at 9600 baud; up to 16 are let gather, never
    // the last ones, after which the PLC waits for our answer.
    constexpr unsigned most = 16;
    if (drv_status != st_running || quieting || fc_byte != fc_memory_read || !at_step(&Driver::recv_data)
        || rx_count + 2 > io_limit)
        return std::chrono::milliseconds(0);
    const unsigned chars = std::min(most, unsigned(io_limit - rx_count - 1));
    return std::chrono::milliseconds(chars * 5 / 4);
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

// Within a run of sends the line is read every 16 characters: the run is
// queued in far less time than one character takes on the wire, so a
// character that comes where we must send is still found before it leaves.
constexpr unsigned sends_between_reads = 16;

bool Driver::take_input(WorkerState& w)
{
    if (!w.unread) {
        // Between sends, a cheap look first.
        if (!tx_event || w.sends < sends_between_reads)
            return false;
        w.sends = 0;
        if (line->pending() == 0)
            return false;
    }
    w.sends = 0;
    std::uint8_t buf[64];
    const std::size_t n = line->read(buf, sizeof buf);
    w.unread = n == sizeof buf;
    if (n == 0)
        return false;
    if (quieting)
        last_heard = clock_.now();  // the rest of a broken dialogue
    else
        for (std::size_t i = 0; i < n; ++i)
            dispatch_rx(buf[i]);
    w.may_gather = true;
    // The first send after a receive looks at the line first.
    w.sends = sends_between_reads;
    return true;
}

void Driver::transmitter_free(WorkerState& w)
{
    tx_event = false;
    ++w.sends;
    dispatch_tx();
    if (tx_event || !undrained || drv_status == 0)
        return;
    // Now the request waits for the PLC: its time-out counts from when the
    // last character has left the line, not from when it was queued (256
    // bytes take 320 ms at 9600 baud).
    line->wait_sent();
    undrained = false;
    w.may_gather = true;
    if (tick_armed) {
        arm();
        w.next_tick = clock_.now() + tick_period;
    }
}

bool Driver::quiet_enough(DriverClock::time_point now)
{
    if (!quieting || now - last_heard < quiet_period)
        return false;
    line->flush_input();
    quieting = false;
    resync = false;
    run_step();
    return true;
}

bool Driver::tick_due(WorkerState& w, DriverClock::time_point now)
{
    if (tick_armed && !w.ticking)
        w.next_tick = now + tick_period;
    w.ticking = tick_armed;
    if (!w.ticking || now < w.next_tick)
        return false;
    w.next_tick += tick_period;
    if (w.next_tick <= now)
        w.next_tick = now + tick_period;
    tick();
    return true;
}

bool Driver::gather(WorkerState& w, std::unique_lock<std::mutex>& lock)
{
    const auto time = w.may_gather ? gather_time() : std::chrono::milliseconds(0);
    if (time.count() == 0)
        return false;
    // The rest of a data telegram is on its way: let it gather rather than
    // wake for each character. Once per arrival, so that silence is waited
    // for on the line.
    w.may_gather = false;
    lock.unlock();
    clock_.sleep(time);
    lock.lock();
    w.unread = true;
    return true;
}

void Driver::wait_for_line(WorkerState& w, std::unique_lock<std::mutex>& lock, DriverClock::time_point now)
{
    std::optional<DriverClock::time_point> until;
    if (w.ticking)
        until = w.next_tick;
    if (quieting)
        until = std::min(until.value_or(last_heard + quiet_period), last_heard + quiet_period);
    const int timeout =
        until ? static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(*until - now).count()) + 1 : -1;
    lock.unlock();
    const unsigned seen = line->wait(timeout);
    lock.lock();
    w.unread = seen & DriverLine::line_ready;
}

void Driver::worker()
{
    std::unique_lock lock(engine_);
    WorkerState w;
    w.next_tick = clock_.now() + tick_period;
    while (!stop_) {
        if (take_input(w))
            continue;
        if (tx_event) {
            // The character has gone to the line: the transmitter is free.
            transmitter_free(w);
            continue;
        }
        const auto now = clock_.now();
        if (quiet_enough(now) || tick_due(w, now))
            continue;
        line->send_queued();
        if (!gather(w, lock))
            wait_for_line(w, lock, now);
    }
}
