// The driver's serial line, behind a small interface so the engine can run on
// any byte channel (the real port in REVE.ZIV, a recording line in tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class DriverLine {
public:
    virtual ~DriverLine() = default;
    // Takes what has arrived, at most n bytes, without waiting. A line that
    // has hung up or failed gives 0, like silence.
    virtual std::size_t read(std::uint8_t* buf, std::size_t n) = 0;
    // How many characters read would take now, as far as the line knows
    // without waiting: a cheap look, where a read that finds nothing costs.
    virtual std::size_t pending() = 0;
    // Queues c for the line. What is queued goes out, in order, with
    // send_queued, drain or set_break: the engine's steps each send one
    // character, a run of them leaves in one piece.
    virtual void write(std::uint8_t c) = 0;
    virtual void send_queued() = 0;
    // Waits up to timeout_ms (negative: until something happens) for a
    // character or for a wake; returns line_ready and/or wake_ready. A wake
    // given before the wait ends it at once; the wait takes it.
    virtual unsigned wait(int timeout_ms) = 0;
    // Ends the wait of the thread that waits on the line, or its next one;
    // may be called from any thread.
    virtual void wake() = 0;
    // Waits until everything written has left.
    virtual void drain() = 0;
    // Waits until everything written has left but the last few characters,
    // which the port itself holds (about what 16 take at 9600 baud).
    virtual void wait_sent() = 0;
    virtual void set_break(bool on) = 0;
    // Discards what has arrived and not been read.
    virtual void flush_input() = 0;
    virtual void set_modem_lines(bool dtr, bool rts) = 0;
    // Whether the line has hung up for good (device gone, other side closed);
    // may be asked from any thread.
    virtual bool hung_up() = 0;

    static constexpr unsigned line_ready = 1;
    static constexpr unsigned wake_ready = 2;
};

// Opens the line of interface index 0..3; null when it is not available.
using LineOpener = std::function<std::unique_ptr<DriverLine>(int index)>;

// The serial port of interface index at 9600 baud, 8E2, held for this
// program alone; null when it cannot be opened or another program uses it.
std::unique_ptr<DriverLine> open_serial_line(int index);
