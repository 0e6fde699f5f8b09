/*
 * Simulates the wire and the clock, so that time-outs pass without real waiting. write() notes
 * when a character leaves and gives it to the PLC, whose answer goes through schedule() into
 * arrivals_; wait() moves the clock to the next arrival, and read() hands out what is due. The
 * line's state is shared under m_, while the clock's counters are atomic.
 */
#include "virtual_line.h"

#include <algorithm>

using namespace std::chrono;

DriverClock::time_point VirtualClock::now()
{
    return time_point(duration_cast<time_point::duration>(nanoseconds(ns_.load())));
}

void VirtualClock::sleep(milliseconds ms)
{
    ns_ += nanoseconds(ms).count();
    // Kept apart from ns_, so that slept() counts sleeps only and not the time passed in waits.
    slept_ += nanoseconds(ms).count();
}

void VirtualClock::advance_to(std::int64_t t)
{
    // The clock does not run backwards: a time already past leaves it as it is.
    ns_ = std::max(ns_.load(), t);
}

void VirtualLine::answer_with(PlcProtocol* plc)
{
    std::lock_guard l(m_);
    plc_ = plc;
}

void VirtualLine::schedule(std::int64_t at_ns, std::uint8_t c)
{
    std::lock_guard l(m_);
    // upper_bound places a new arrival behind those of the same time, so the bytes of one answer,
    // all scheduled for one moment, keep their order.
    const auto pos = std::upper_bound(arrivals_.begin(), arrivals_.end(), at_ns,
                                      [](std::int64_t t, const Arrival& a) { return t < a.at; });
    arrivals_.insert(pos, {at_ns, c});
}

std::vector<std::pair<std::int64_t, std::uint8_t>> VirtualLine::written()
{
    std::lock_guard l(m_);
    return written_;
}

std::size_t VirtualLine::read(std::uint8_t* buf, std::size_t n)
{
    std::lock_guard l(m_);
    touched();
    if (n == 0 || arrivals_.empty() || arrivals_.front().at > clock_.ns())
        return 0;
    buf[0] = arrivals_.front().c;
    arrivals_.pop_front();
    took();
    return 1;
}

std::size_t VirtualLine::pending()
{
    std::lock_guard l(m_);
    return std::size_t(std::count_if(arrivals_.begin(), arrivals_.end(),
                                     [this](const Arrival& a) { return a.at <= clock_.ns(); }));
}

void VirtualLine::write(std::uint8_t c)
{
    // Declared outside the locked block because the PLC is asked after m_ is released: schedule()
    // takes m_ itself, and a std::mutex cannot be locked twice by one thread.
    std::int64_t arrived;
    {
        std::lock_guard l(m_);
        touched();
        // A character waits for the one before it: two written at time 0 start at 0 and 1.25 ms
        // and arrive at 1.25 and 2.5 ms.
        const std::int64_t start = std::max(clock_.ns(), tx_free_);
        written_.push_back({start, c});
        tx_free_ = start + char_ns;
        arrived = tx_free_;
        if (!plc_)
            return;
    }
    // The PLC has the character once its last stop bit is through; its
    // answer arrives whole, as a pseudo-terminal delivers it.
    const Answer a = plc_->receive(c, double(arrived) / 1e6);
    const std::int64_t t = arrived + nanoseconds(milliseconds(a.delay_ms)).count();
    if (!a.bytes.empty())
        plc_->sent_at(double(t) / 1e6);
    for (std::uint8_t b : a.bytes)
        schedule(t, b);
}

unsigned VirtualLine::wait(int timeout_ms)
{
    std::unique_lock l(m_);
    return wait_locked(l, timeout_ms);
}

unsigned VirtualLine::wait_locked(std::unique_lock<std::mutex>& l, int timeout_ms)
{
    touched();
    // A wake that is already pending comes before any arrival and leaves the clock alone.
    if (!woken_) {
        const std::int64_t now = clock_.ns();
        const std::int64_t until = timeout_ms < 0 ? -1 : now + nanoseconds(milliseconds(timeout_ms)).count();
        // An arrival exactly at the limit still counts as in time.
        if (!arrivals_.empty() && (until < 0 || arrivals_.front().at <= until)) {
            clock_.advance_to(arrivals_.front().at);
            return line_ready;
        }
        if (until >= 0) {
            clock_.advance_to(until);
            return 0;
        }
        blocking();
        woke_.wait(l, [this] { return woken_; });
    }
    // Taking the flag uses up the wake; several wakes before one wait count as one.
    woken_ = false;
    unblocked();
    return wake_ready;
}

void VirtualLine::wake()
{
    std::lock_guard l(m_);
    woken_ = true;
    woke_.notify_all();
}

void VirtualLine::drain()
{
    std::int64_t free_at;
    {
        std::lock_guard l(m_);
        free_at = tx_free_;
    }
    clock_.advance_to(free_at);
}

void VirtualLine::flush_input()
{
    std::lock_guard l(m_);
    // Characters due later stay, as they have not reached the driver yet.
    while (!arrivals_.empty() && arrivals_.front().at <= clock_.ns())
        arrivals_.pop_front();
}
