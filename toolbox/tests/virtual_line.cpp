#include "virtual_line.h"

#include <algorithm>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

using namespace std::chrono;

namespace {

bool readable(int fd, int timeout_ms)
{
    pollfd p = {fd, POLLIN, 0};
    return ::poll(&p, 1, timeout_ms) > 0;
}

void drain_event(int fd)
{
    std::uint64_t count;
    [[maybe_unused]] const ssize_t r = ::read(fd, &count, sizeof count);
}

} // namespace

DriverClock::time_point VirtualClock::now()
{
    return time_point(duration_cast<time_point::duration>(nanoseconds(ns_.load())));
}

void VirtualClock::sleep(milliseconds ms)
{
    ns_ += nanoseconds(ms).count();
    slept_ += nanoseconds(ms).count();
}

void VirtualClock::advance_to(std::int64_t ns)
{
    std::int64_t now = ns_.load();
    while (now < ns && !ns_.compare_exchange_weak(now, ns)) {
    }
}

VirtualLine::VirtualLine(VirtualClock& clock, bool paced)
    : clock_(clock), paced_(paced), release_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

VirtualLine::~VirtualLine()
{
    ::close(release_fd_);
}

void VirtualLine::arrive(const std::vector<std::pair<int, std::uint8_t>>& script)
{
    std::lock_guard l(lock_);
    std::int64_t t = clock_.ns();
    for (const auto& [gap_ms, c] : script) {
        t += nanoseconds(milliseconds(gap_ms)).count();
        arrivals_.push_back({t, c, false});
    }
    quiet_ = false;
}

void VirtualLine::answer_with(PlcProtocol* plc, std::mutex* guard)
{
    std::lock_guard l(lock_);
    plc_ = plc;
    guard_ = guard;
}

void VirtualLine::hold(bool on)
{
    {
        std::lock_guard l(lock_);
        held_ = on;
    }
    if (!on)
        kick();
}

bool VirtualLine::wait_quiet(milliseconds bound)
{
    std::unique_lock l(lock_);
    return quiet_changed_.wait_for(l, bound, [this] { return quiet_; });
}

bool VirtualLine::pause(milliseconds ms)
{
    if (!wait_quiet(seconds(20)))
        return false;
    return move_on_to(clock_.ns() + nanoseconds(ms).count());
}

bool VirtualLine::settle()
{
    if (!wait_quiet(seconds(20)))
        return false;
    std::int64_t last;
    {
        std::lock_guard l(lock_);
        last = arrivals_.empty() ? clock_.ns() : arrivals_.back().at;
    }
    return move_on_to(last);
}

bool VirtualLine::move_on_to(std::int64_t ns)
{
    {
        std::lock_guard l(lock_);
        clock_.advance_to(ns);
        quiet_ = false;
    }
    // The thread takes what has arrived by now, then is quiet again.
    kick();
    return wait_quiet(seconds(20));
}

void VirtualLine::kick()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t w = ::write(release_fd_, &one, sizeof one);
}

std::size_t VirtualLine::read(std::uint8_t* buf, std::size_t n)
{
    std::lock_guard l(lock_);
    observe();
    // One at a time, so that a watcher sees exactly where a request ends.
    if (n == 0 || held_ || arrivals_.empty() || arrivals_.front().at > clock_.ns())
        return 0;
    const Arrival a = arrivals_.front();
    arrivals_.pop_front();
    if (a.answer && plc_) {
        // The PLC counts the link's silence from its own last character.
        std::unique_lock g = guard_ ? std::unique_lock(*guard_) : std::unique_lock<std::mutex>();
        plc_->sent_at(double(a.at) / 1e6);
    }
    buf[0] = a.c;
    taken(a.c);
    return 1;
}

void VirtualLine::write(std::uint8_t c)
{
    std::lock_guard l(lock_);
    observe();
    // The driver's thread has work until it next finds nothing to do.
    quiet_ = false;
    if (!plc_)
        return;
    const std::int64_t now = clock_.ns();
    Answer a;
    {
        std::unique_lock g = guard_ ? std::unique_lock(*guard_) : std::unique_lock<std::mutex>();
        a = plc_->receive(c, double(now) / 1e6);
    }
    if (a.new_dialogue)
        std::erase_if(arrivals_, [](const Arrival& x) { return x.answer; });
    std::int64_t t = std::max(now, arrivals_.empty() ? now : arrivals_.back().at)
        + nanoseconds(milliseconds(a.delay_ms)).count();
    for (std::uint8_t b : a.bytes) {
        if (paced_)
            t += char_time.count();
        arrivals_.push_back({t, edit(b), true});
    }
}

unsigned VirtualLine::wait(int timeout_ms, int wake_fd)
{
    {
        std::lock_guard l(lock_);
        observe();
        if (readable(wake_fd, 0))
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
        // Idle (or held): time stands still until the caller moves it on.
        quiet_ = !held_;
        quiet_changed_.notify_all();
    }
    pollfd p[2] = {{wake_fd, POLLIN, 0}, {release_fd_, POLLIN, 0}};
    ::poll(p, 2, -1);
    if (p[1].revents & POLLIN)
        drain_event(release_fd_);
    std::lock_guard l(lock_);
    quiet_ = false;
    return (p[0].revents & POLLIN) ? wake_ready : 0u;
}
