/*
 * Joins the simulated PLC and the library's driver in one process through a line that runs on a
 * virtual clock. start() builds the simulator and must come before load(), which builds the driver
 * and enters it in the library's vector. Bytes the driver writes go straight to the protocol; the
 * answers queue with arrival times until the clock reaches them and read() hands them over. Where
 * both locks are needed, the line's own is taken before the protocol's guard. One global pointer
 * names the link being served, so there can be one at a time.
 */
#include "virtual_link.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace std::chrono;

// The link whose engine the library's entry vector reaches.
VirtualLink* serving = nullptr;

} // namespace

PlcLine::PlcLine(VirtualClock& clock, PlcProtocol& plc, std::mutex& guard, bool paced)
    : VirtualLine(clock), plc_(plc), guard_(guard), paced_(paced)
{
}

void PlcLine::hold(bool on)
{
    std::lock_guard l(m_);
    held_ = on;
    if (!on)
        woke_.notify_all();
}

// Everything that has arrived, as a serial port gives it.
std::size_t PlcLine::read(std::uint8_t* buf, std::size_t n)
{
    std::lock_guard l(m_);
    touched();
    std::size_t got = 0;
    while (got < n && !held_ && !arrivals_.empty() && arrivals_.front().at <= clock_.ns()) {
        {
            // The PLC counts the link's silence from its own last character.
            std::lock_guard g(guard_);
            plc_.sent_at(double(arrivals_.front().at) / 1e6);
        }
        buf[got++] = arrivals_.front().c;
        arrivals_.pop_front();
        took();
    }
    return got;
}

std::size_t PlcLine::pending()
{
    {
        std::lock_guard l(m_);
        if (held_)
            return 0;
    }
    return VirtualLine::pending();
}

void PlcLine::write(std::uint8_t c)
{
    std::lock_guard l(m_);
    touched();
    const std::int64_t now = clock_.ns();
    Answer a;
    {
        std::lock_guard g(guard_);
        a = plc_.receive(c, double(now) / 1e6);
    }
    if (a.new_dialogue)
        arrivals_.clear();
    // Answers queue behind what is still under way, which keeps arrivals in order: with the last
    // byte due at 5 ms, a delay of 2 ms written at 3 ms gives 7 ms.
    std::int64_t t = std::max(now, arrivals_.empty() ? now : arrivals_.back().at)
        + nanoseconds(milliseconds(a.delay_ms)).count();
    for (std::uint8_t b : a.bytes) {
        if (paced_)
            t += char_ns;
        arrivals_.push_back({t, b});
    }
}

unsigned PlcLine::wait(int timeout_ms)
{
    std::unique_lock l(m_);
    const bool arrived = !arrivals_.empty() && arrivals_.front().at <= clock_.ns();
    if (!held_ && (timeout_ms >= 0 || arrived))
        return wait_locked(l, timeout_ms);
    // Idle with nothing arrived, time stands still: the wait lasts for real
    // until the driver is woken. Held, it also ends with nothing when the
    // line is let go.
    const bool held = held_;
    touched();
    blocking();
    woke_.wait(l, [&] { return woken_ || (held && !held_); });
    unblocked();
    const bool woken = woken_;
    woken_ = false;
    return woken ? wake_ready : 0u;
}

bool VirtualLink::start(SimOptions options, std::string& error)
{
    sim_options_ = options;
    sim_ = std::make_unique<Simulator>(options);
    return sim_->setup(error);
}

std::uint16_t VirtualLink::load(std::uint16_t timeout_ticks)
{
    stop();
    std::memcpy(image_ + tool_signature_offset, tool_signature, tool_signature_length);
    driver_ = std::make_unique<Driver>(
        [this](int) {
            auto line = std::make_unique<PlcLine>(clock_, sim_->protocol(), sim_->lock(), sim_options_.line_rate);
            // The driver gets the ownership; line_ merely points to it and is valid while the
            // driver lives.
            line_ = line.get();
            return line;
        },
        image_, clock_);
    serving = this;
    tool_vector(toolint_nr) = {image_, &VirtualLink::entry};
    toolbox_loaded();
    timeout_var = timeout_ticks;
    return new_ss(1);
}

void VirtualLink::stop()
{
    if (!driver_)
        return;
    // The driver goes first, while the library's state it was entered in still stands; after that
    // the pointers to it are cleared, so a second call does nothing.
    driver_.reset();
    line_ = nullptr;
    tool_vector(toolint_nr) = {};
    toolbox_ptr = {};
    tool_head = nullptr;
    tool_inst = 0;
    serving = nullptr;
}

void VirtualLink::entry(par_block_t* block)
{
    serving->driver_->entry(block);
}
