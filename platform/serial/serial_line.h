// A serial line as a plain file descriptor: opening with line settings,
// non-blocking transfer, waiting, break. Every call returns 0 or an errno
// value; serial_error_text gives the system's text for it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

struct LineConfig;

// The device of the link's interface index 0..3: $REVE_COM1..$REVE_COM4,
// else /dev/ttyS0..3.
std::string com_device_path(int index);

// The link's line: 9600 baud, 8 data bits, even parity, 2 stop bits.
LineConfig link_line_config();

// Opens path non-blocking and without becoming its controlling terminal,
// applies config, discards anything queued and raises DTR (a device without
// modem lines, such as a pseudo-terminal, is not a failure). exclusive: the
// line is claimed first (serial_claim), and EBUSY, with nothing touched,
// when another program holds it. On failure no descriptor stays open.
int serial_open(const std::string& path, const LineConfig& config, int& fd, bool exclusive = false);
void serial_close(int& fd);

// Reads what is there, at most n bytes, without waiting; got may be 0. A line
// that has hung up or reports EIO gives got = 0 and result 0, like silence.
int serial_read(int fd, std::uint8_t* buf, std::size_t n, std::size_t& got);

// Writes all n bytes, waiting up to timeout_ms in all for room (ETIMEDOUT).
int serial_write(int fd, const std::uint8_t* buf, std::size_t n, int timeout_ms);

// What serial_wait saw.
enum SerialWait : unsigned {
    wait_nothing = 0,  // timed out, or the line has hung up
    wait_line = 1,     // the line has a character
    wait_wake = 2,     // wake_fd became readable
};

// Waits up to timeout_ms (negative: forever) for a character on fd or for
// wake_fd (-1: none) to become readable; returns a mask of SerialWait. A line
// that has hung up or failed counts as silent for the whole wait, so a caller
// looping on it does not spin.
unsigned serial_wait(int fd, int timeout_ms, int wake_fd = -1);
// The same up to a point in time, to the microsecond.
unsigned serial_wait_until(int fd, std::chrono::steady_clock::time_point deadline, int wake_fd = -1);

// Waits until the system's queue for the port is empty, at most timeout_ms
// (ETIMEDOUT): a peer that stops taking characters cannot hold the caller
// for ever. The port itself may still hold the last few characters.
int serial_wait_sent(int fd, int timeout_ms);
// The same, then until the port's own buffer is empty too (as a break must).
int serial_drain(int fd, int timeout_ms);

// Discards what has arrived and not been read.
int serial_flush_input(int fd);

// How many characters have arrived and not been read, without waiting for
// those the system is still passing on (unlike a read that finds none).
std::size_t serial_pending(int fd);

// Starts or ends a break on the line.
int serial_set_break(int fd, bool on);

// Sets the modem control lines DTR and RTS (a device without them, such as a
// pseudo-terminal, is not a failure).
int serial_set_modem_lines(int fd, bool dtr, bool rts);

// Whether the line has hung up: its device is gone or, for a pseudo-terminal,
// its other side is closed.
bool serial_hung_up(int fd);

// Makes fd the only user of its line: no further open of the device
// succeeds (TIOCEXCL) and no other program that locks it gets the advisory
// lock. EBUSY when another program holds the lock; serial_unclaim undoes it.
int serial_claim(int fd);
void serial_unclaim(int fd);

// Whether another program uses the device at path exclusively.
bool serial_in_use(const std::string& path);

std::string serial_error_text(int code);
