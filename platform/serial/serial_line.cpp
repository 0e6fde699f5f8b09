#include "serial_line.h"

#include "termios_config.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds to the deadline, rounded up: a wait of the rounded-down time
// would end before the deadline and, asked again, wait 0 ms over and over.
int remaining_ms(Clock::time_point deadline)
{
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// A pseudo-terminal drops the parity bits, and when nothing else changes the C
// library reports that as EINVAL; a line that holds everything else is fine.
int apply_termios(int fd, const struct termios& want)
{
    if (tcsetattr(fd, TCSANOW, &want) == 0)
        return 0;
    const int rc = errno;
    struct termios have;
    if (rc != EINVAL || tcgetattr(fd, &have) != 0)
        return rc;
    const tcflag_t parity = PARENB | PARODD;
    const bool same = have.c_iflag == want.c_iflag && have.c_oflag == want.c_oflag
        && have.c_lflag == want.c_lflag && (have.c_cflag & ~parity) == (want.c_cflag & ~parity)
        && cfgetispeed(&have) == cfgetispeed(&want) && cfgetospeed(&have) == cfgetospeed(&want);
    return same ? 0 : rc;
}

// A hung-up line polls readable, yet holds nothing but an error or end of file.
bool hung_up(int fd, short revents)
{
    if ((revents & (POLLHUP | POLLERR | POLLNVAL)) == 0)
        return false;
    int queued = 0;
    return (revents & POLLIN) == 0 || ioctl(fd, FIONREAD, &queued) != 0 || queued == 0;
}

} // namespace

std::string com_device_path(int index)
{
    const std::string name = "REVE_COM" + std::to_string(index + 1);
    const char* value = std::getenv(name.c_str());
    if (value && *value)
        return value;
    return "/dev/ttyS" + std::to_string(index);
}

LineConfig link_line_config()
{
    return LineConfig{9600, 8, 'E', 2};
}

int serial_open(const std::string& path, const LineConfig& config, int& fd, bool exclusive)
{
    fd = -1;
    struct termios t;
    if (int rc = build_termios(config, t))
        return rc;
    const int f = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (f < 0)
        return errno;
    // Claimed before anything is set: a program that finds the line in use
    // leaves its user's settings, queues and modem lines alone.
    int rc = exclusive ? serial_claim(f) : 0;
    const bool claimed = exclusive && rc == 0;
    if (rc == 0)
        rc = apply_termios(f, t);
    if (rc == 0 && tcflush(f, TCIOFLUSH) != 0)
        rc = errno;
    int dtr = TIOCM_DTR;
    if (rc == 0 && ioctl(f, TIOCMBIS, &dtr) != 0 && errno != ENOTTY && errno != EINVAL)
        rc = errno;
    if (rc) {
        if (claimed)
            serial_unclaim(f);
        ::close(f);
        return rc;
    }
    fd = f;
    return 0;
}

void serial_close(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

int serial_read(int fd, std::uint8_t* buf, std::size_t n, std::size_t& got)
{
    got = 0;
    for (;;) {
        const ssize_t r = ::read(fd, buf, n);
        if (r >= 0) {
            got = static_cast<std::size_t>(r);
            return 0;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EIO)
            return 0;
        return errno;
    }
}

int serial_write(int fd, const std::uint8_t* buf, std::size_t n, int timeout_ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, buf + done, n - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && errno != EAGAIN)
            return errno;
        const int left = remaining_ms(deadline);
        if (left == 0)
            return ETIMEDOUT;
        struct pollfd p = {fd, POLLOUT, 0};
        if (::poll(&p, 1, left) < 0 && errno != EINTR)
            return errno;
        if (hung_up(fd, p.revents))
            return EIO;
    }
    return 0;
}

unsigned serial_wait(int fd, int timeout_ms, int wake_fd)
{
    if (timeout_ms < 0)
        return serial_wait_until(fd, Clock::time_point::max(), wake_fd);
    return serial_wait_until(fd, Clock::now() + std::chrono::milliseconds(timeout_ms), wake_fd);
}

unsigned serial_wait_until(int fd, Clock::time_point deadline, int wake_fd)
{
    // A hung-up line (a pseudo-terminal whose other side is closed) polls as
    // ready at once; it is looked at again every so often in case it comes
    // back, and the time between is slept, or spent waiting on wake_fd alone.
    constexpr auto hangup_recheck = std::chrono::milliseconds(50);
    const bool forever = deadline == Clock::time_point::max();
    bool line_dead = false;
    for (;;) {
        // To the deadline exactly: a wait rounded to whole milliseconds
        // would end early and, asked again, spin.
        auto left = forever ? Clock::duration::max() : deadline - Clock::now();
        if (line_dead)
            left = std::min<Clock::duration>(left, hangup_recheck);
        if (left < Clock::duration::zero())
            left = Clock::duration::zero();
        if (line_dead && wake_fd < 0) {
            std::this_thread::sleep_for(left);
        } else {
            struct pollfd p[2] = {{line_dead ? -1 : fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
            const nfds_t count = wake_fd >= 0 ? 2 : 1;
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            const timespec limit = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
            const int r = ::ppoll(p, count, left == Clock::duration::max() ? nullptr : &limit, nullptr);
            if (r < 0 && errno != EINTR)
                return wait_nothing;
            const bool dead = r > 0 && !line_dead && hung_up(fd, p[0].revents);
            unsigned seen = 0;
            if (r > 0 && !dead && (p[0].revents & POLLIN))
                seen |= wait_line;
            if (r > 0 && count == 2 && (p[1].revents & POLLIN))
                seen |= wait_wake;
            if (seen)
                return seen;
            if (dead) {
                line_dead = true;
                continue;
            }
        }
        line_dead = false;
        if (!forever && Clock::now() >= deadline)
            return wait_nothing;
    }
}

int serial_wait_sent(int fd, int timeout_ms)
{
    constexpr int char_us = 1250;  // one 12-bit frame at 9600 baud
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    int queued = 0;
    while (ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0) {
        if (remaining_ms(deadline) == 0)
            return ETIMEDOUT;
        const auto left = deadline - Clock::now();
        std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::microseconds(queued * char_us), left));
    }
    return 0;
}

int serial_drain(int fd, int timeout_ms)
{
    // The bounded wait first: tcdrain then only waits for the few characters
    // in the port itself.
    if (int rc = serial_wait_sent(fd, timeout_ms))
        return rc;
    while (tcdrain(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

std::size_t serial_pending(int fd)
{
    int queued = 0;
    return ioctl(fd, FIONREAD, &queued) == 0 && queued > 0 ? std::size_t(queued) : 0;
}

int serial_flush_input(int fd)
{
    return tcflush(fd, TCIFLUSH) == 0 ? 0 : errno;
}

int serial_set_break(int fd, bool on)
{
    if (ioctl(fd, on ? TIOCSBRK : TIOCCBRK) != 0)
        return errno;
    return 0;
}

int serial_set_modem_lines(int fd, bool dtr, bool rts)
{
    const int on = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    const int off = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
    for (const auto& [request, bits] : {std::pair{TIOCMBIS, on}, std::pair{TIOCMBIC, off}}) {
        if (bits && ioctl(fd, request, &bits) != 0 && errno != ENOTTY && errno != EINVAL)
            return errno;
    }
    return 0;
}

bool serial_hung_up(int fd)
{
    struct pollfd p = {fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && hung_up(fd, p.revents);
}

int serial_claim(int fd)
{
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? EBUSY : errno;
    if (ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
        const int rc = errno;
        flock(fd, LOCK_UN);
        return rc;
    }
    return 0;
}

void serial_unclaim(int fd)
{
    // The flag belongs to the device: left set, it would keep out the next
    // open, ours included, while any other descriptor keeps the device open.
    ioctl(fd, TIOCNXCL);
    flock(fd, LOCK_UN);
}

bool serial_in_use(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY;
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

std::string serial_error_text(int code)
{
    return std::strerror(code);
}
