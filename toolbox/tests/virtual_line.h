// The driver's thread on virtual time: a clock that moves only when the
// thread waits, and a line that models the driver's side of the wire at 9600
// baud 8E2 (a character leaves 1.25 ms after the one before it) with the
// simulated PLC, or characters the test schedules, at its other end.
#pragma once

#include "driver.h"
#include "plc_protocol.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class VirtualClock : public DriverClock {
public:
    time_point now() override;
    void sleep(std::chrono::milliseconds ms) override;
    std::int64_t ns() const { return ns_; }
    std::int64_t slept() const { return slept_; }
    void advance_to(std::int64_t t);

private:
    std::atomic<std::int64_t> ns_{0}, slept_{0};
};

class VirtualLine : public DriverLine {
public:
    // One character of a 12-bit frame at 9600 baud.
    static constexpr std::int64_t char_ns = 1250000;

    explicit VirtualLine(VirtualClock& clock) : clock_(clock) {}

    // The PLC that answers what the driver sends (null: none).
    void answer_with(PlcProtocol* plc);
    // c arrives at virtual time at_ns.
    void schedule(std::int64_t at_ns, std::uint8_t c);
    // When each character the driver wrote began to leave, in order.
    std::vector<std::pair<std::int64_t, std::uint8_t>> written();

    // One character at a time, so that a count of them stops exactly where
    // a request ends.
    std::size_t read(std::uint8_t* buf, std::size_t n) override;
    std::size_t pending() override;
    void write(std::uint8_t c) override;
    void send_queued() override {}
    // Time moves only here: to the next arrival or the time-out. When
    // nothing can ever come, the thread blocks for real until it is woken.
    unsigned wait(int timeout_ms) override;
    void wake() override;
    void drain() override;
    void wait_sent() override { drain(); }
    void set_break(bool) override {}
    void flush_input() override;
    void set_modem_lines(bool, bool) override {}
    bool hung_up() override { return false; }

protected:
    struct Arrival {
        std::int64_t at;
        std::uint8_t c;
    };
    // For a line that watches the driver, called with m_ held: on every
    // read, write and wait; when a character is taken; before and after the
    // thread blocks for the next entry.
    virtual void touched() {}
    virtual void took() {}
    virtual void blocking() {}
    virtual void unblocked() {}
    // wait() with m_ held by lock.
    unsigned wait_locked(std::unique_lock<std::mutex>& lock, int timeout_ms);

    VirtualClock& clock_;
    std::mutex m_;
    std::deque<Arrival> arrivals_;  // in order of time
    PlcProtocol* plc_ = nullptr;
    bool woken_ = false;            // a wake not yet taken by a wait
    std::condition_variable woke_;  // notified with every wake

private:
    std::vector<std::pair<std::int64_t, std::uint8_t>> written_;
    std::int64_t tx_free_ = 0;      // when the wire takes the next character
};

// A driver on a new Line (a VirtualLine or one made from it) over clock,
// with its interface set up for a reply time-out of ticks: line is set to
// the line, status to what the set-up returned.
template <class Line>
std::unique_ptr<Driver> start_virtual_driver(VirtualClock& clock, unsigned char* header, std::uint16_t ticks,
                                             Line*& line, std::uint16_t& status)
{
    auto driver = std::make_unique<Driver>(
        [&clock, &line](int) {
            auto l = std::make_unique<Line>(clock);
            line = l.get();
            return l;
        },
        header, clock);
    par_block_t b = {};
    b.function = 3;
    b.length = ticks;
    b.status_ptr = &b.status;
    driver->entry(&b);
    status = b.status;
    return driver;
}
