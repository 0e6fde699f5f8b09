// The driver's line on a serial device through the platform's serial seam.
#include "line.h"

#include "line_config.h"
#include "line_wake.h"
#include "serial_line.h"

#include <vector>

namespace {

// Long enough for a full output queue to move at 9600 baud.
constexpr int write_timeout_ms = 2000;

class SerialPort : public DriverLine {
public:
    explicit SerialPort(int fd) : fd_(fd) {}
    ~SerialPort() override
    {
        send_queued();
        serial_unclaim(fd_);
        serial_close(fd_);
    }

    std::size_t read(std::uint8_t* buf, std::size_t n) override
    {
        std::size_t got = 0;
        return serial_read(fd_, buf, n, got) == 0 ? got : 0;
    }
    std::size_t pending() override { return serial_pending(fd_); }
    void write(std::uint8_t c) override { queued_.push_back(c); }
    // A write that fails is characters the PLC never sees: the reply time-out
    // reports it.
    void send_queued() override
    {
        if (!queued_.empty())
            serial_write(fd_, queued_.data(), queued_.size(), write_timeout_ms);
        queued_.clear();
    }
    unsigned wait(int timeout_ms) override
    {
        const unsigned seen = serial_wait(fd_, timeout_ms, wake_);
        return ((seen & wait_line) ? line_ready : 0u) | ((seen & wait_wake) ? wake_ready : 0u);
    }
    void wake() override { wake_.wake(); }
    bool can_wake() const { return wake_.valid(); }
    // A drain that runs out of time leaves the reply time-out to tell.
    void drain() override
    {
        send_queued();
        serial_drain(fd_, write_timeout_ms);
    }
    void wait_sent() override
    {
        send_queued();
        serial_wait_sent(fd_, write_timeout_ms);
    }
    void set_break(bool on) override
    {
        send_queued();
        serial_set_break(fd_, on);
    }
    void flush_input() override { serial_flush_input(fd_); }
    void set_modem_lines(bool dtr, bool rts) override { serial_set_modem_lines(fd_, dtr, rts); }
    bool hung_up() override { return serial_hung_up(fd_); }

private:
    int fd_;
    LineWake wake_;
    std::vector<std::uint8_t> queued_;
};

} // namespace

std::unique_ptr<DriverLine> open_serial_line(int index)
{
    if (index < 0 || index > 3)
        return nullptr;
    int fd = -1;
    if (serial_open(com_device_path(index), link_line_config(), fd, true) != 0)
        return nullptr;
    auto line = std::make_unique<SerialPort>(fd);
    if (!line->can_wake())
        return nullptr;
    return line;
}
