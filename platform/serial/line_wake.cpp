/*
 * Keeps wake-ups as the count of an eventfd: wake adds one, which makes the descriptor readable,
 * and serial_wait empties it after seeing it, so several wakes before that are reported as one.
 */
#include "line_wake.h"

#include "serial_line.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

LineWake::LineWake() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

LineWake::~LineWake()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// A counter that is already full stays readable: the wake is not lost.
void LineWake::wake()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t w = ::write(fd_, &one, sizeof one);
}

void LineWake::clear()
{
    std::uint64_t count;
    // One read takes the whole count; with none, the non-blocking descriptor returns at once.
    [[maybe_unused]] const ssize_t r = ::read(fd_, &count, sizeof count);
}

unsigned serial_wait(int fd, int timeout_ms, LineWake& wake)
{
    const unsigned seen = serial_wait(fd, timeout_ms, wake.fd());
    if (seen & wait_wake)
        wake.clear();
    return seen;
}
