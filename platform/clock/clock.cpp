// Real and virtual time, and the tick delivered to the installed handler.
#include "clock/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace clk {
namespace {

void no_handler() {}

struct State {
    bool virtual_time = false;
    int64_t virtual_ms = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    int64_t ticks_delivered = 0;
    TickHandler handler = no_handler;
    bool delivering = false;
};

State& state() {
    static State s;
    return s;
}

int64_t raw_now() {
    const State& s = state();
    if (s.virtual_time) return s.virtual_ms;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s.start).count();
}

int64_t ticks_at(int64_t ms) { return ms * 1193182 / 65536000; }

// The first millisecond at which tick n is due.
int64_t ms_of_tick(int64_t n) { return (n * 65536000 + 1193181) / 1193182; }

}  // namespace

void run_due_ticks() {
    State& s = state();
    if (s.delivering) return;  // a handler that reads the clock
    s.delivering = true;
    const int64_t due = ticks_at(raw_now());
    while (s.ticks_delivered < due) {
        ++s.ticks_delivered;
        s.handler();
    }
    s.delivering = false;
}

int64_t now_ms() {
    run_due_ticks();
    return raw_now();
}

int64_t ticks() { return ticks_at(now_ms()); }

void sleep_ms(int64_t ms) {
    if (ms <= 0) {
        run_due_ticks();
        return;
    }
    if (state().virtual_time) {
        advance_virtual(ms);
        return;
    }
    // Wake at every tick on the way, so the handler runs on time.
    const int64_t end = raw_now() + ms;
    for (int64_t now = raw_now(); now < end; now = raw_now()) {
        const int64_t wake = std::min(end, ms_of_tick(ticks_at(now) + 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max<int64_t>(wake - now, 1)));
        run_due_ticks();
    }
}

int64_t next_tick_ms() {
    const State& s = state();
    if (s.handler == no_handler) return -1;
    return ms_of_tick(s.ticks_delivered + 1);
}

TickHandler tick_handler() { return state().handler; }

TickHandler set_tick_handler(TickHandler handler) {
    run_due_ticks();  // ticks before the change belong to the old handler
    TickHandler previous = state().handler;
    state().handler = handler ? handler : no_handler;
    return previous;
}

void use_virtual(bool on) {
    State& s = state();
    s.virtual_time = on;
    s.virtual_ms = 0;
    s.start = std::chrono::steady_clock::now();
    s.ticks_delivered = 0;
}

bool is_virtual() { return state().virtual_time; }

void advance_virtual(int64_t ms) {
    State& s = state();
    if (!s.virtual_time || ms <= 0) return;
    // Step tick by tick so a handler sees the clock at its own tick.
    const int64_t end = s.virtual_ms + ms;
    while (s.virtual_ms < end) {
        s.virtual_ms = std::min(end, ms_of_tick(ticks_at(s.virtual_ms) + 1));
        run_due_ticks();
    }
}

}  // namespace clk
