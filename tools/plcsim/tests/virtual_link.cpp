#include "virtual_link.h"

#include <algorithm>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

using namespace std::chrono;

// The link whose engine the library's entry vector reaches.
VirtualLink* serving = nullptr;

} // namespace

PlcLine::PlcLine(VirtualClock& clock, PlcProtocol& plc, std::mutex& guard, bool paced)
    : VirtualLine(clock), plc_(plc), guard_(guard), paced_(paced),
      release_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

PlcLine::~PlcLine()
{
    ::close(release_fd_);
}

void PlcLine::hold(bool on)
{
    {
        std::lock_guard l(m_);
        held_ = on;
    }
    if (!on) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t w = ::write(release_fd_, &one, sizeof one);
    }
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
    std::int64_t t = std::max(now, arrivals_.empty() ? now : arrivals_.back().at)
        + nanoseconds(milliseconds(a.delay_ms)).count();
    for (std::uint8_t b : a.bytes) {
        if (paced_)
            t += char_ns;
        arrivals_.push_back({t, b});
    }
}

unsigned PlcLine::wait(int timeout_ms, int wake_fd)
{
    pollfd p[2] = {{wake_fd, POLLIN, 0}, {release_fd_, POLLIN, 0}};
    {
        std::lock_guard l(m_);
        touched();
        if (::poll(p, 1, 0) > 0)
            return wake_ready;
        if (!held_ && timeout_ms >= 0) {
            // Waiting for the PLC: time moves on to its next character or
            // to the end of the wait, whichever comes first.
            const std::int64_t until = clock_.ns() + nanoseconds(milliseconds(timeout_ms)).count();
            if (!arrivals_.empty() && arrivals_.front().at <= until) {
                clock_.advance_to(arrivals_.front().at);
                return line_ready;
            }
            clock_.advance_to(until);
            return 0;
        }
        if (!held_ && !arrivals_.empty() && arrivals_.front().at <= clock_.ns())
            return line_ready;
        blocking();
    }
    ::poll(p, 2, -1);
    if (p[1].revents & POLLIN) {
        std::uint64_t count;
        [[maybe_unused]] const ssize_t r = ::read(release_fd_, &count, sizeof count);
    }
    std::lock_guard l(m_);
    unblocked();
    return (p[0].revents & POLLIN) ? wake_ready : 0u;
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
