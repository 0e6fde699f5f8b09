// The link driver's request engine against arbitrary PLC answers: every
// request ends (by its time-out at the latest) and nothing is stored outside
// the caller's buffer. Input: 6 bytes that choose the request, then the
// characters the PLC sends.
#include "driver.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

class QuietLine : public DriverLine {
public:
    std::size_t read(std::uint8_t*, std::size_t) override { return 0; }
    void write(std::uint8_t) override {}
    unsigned wait(int, int) override { return 0; }
    void drain() override {}
    void set_break(bool) override {}
};

// Requests that hold a break (multiplexer, remote end) would only sleep.
const std::uint8_t functions[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 21, 22, 23, 24, 25};

std::size_t written_by(std::uint8_t function, std::uint16_t length)
{
    switch (function) {
    case 5: case 6: case 7: case 9: case 13: return std::max<std::size_t>(length, 2);
    case 16: return 24;
    case 17: return 3;
    case 22: case 24: return 40;
    default: return 2;  // a ring flag word
    }
}

void pump_tx(Driver& d)
{
    while (d.tx_event && d.drv_status != 0) {
        d.tx_event = false;
        d.dispatch_tx();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 6)
        return 0;
    constexpr std::size_t capacity = 1100;
    constexpr std::size_t guard = 64;
    std::vector<std::uint8_t> buf(capacity + guard, 0xEE);
    for (std::size_t i = 0; i < capacity; ++i)
        buf[i] = data[i % size];

    const std::vector<std::uint8_t> before = buf;
    unsigned char header[tool_header_size] = {};
    Driver d([](int) { return nullptr; }, header);
    d.line = std::make_unique<QuietLine>();
    d.pacing_ms = 0;
    d.timeout_ticks = 2;

    const std::uint8_t function = functions[data[0] % sizeof functions];
    if (function >= 22) {
        par_block_t list = {};
        list.function = 21;
        list.length = static_cast<std::uint16_t>(data[5] % 25);
        list.buffer = buf.data();
        list.status_ptr = &list.status;
        d.entry(&list);
    }
    par_block_t b = {};
    b.function = function;
    if (function == 7 || function == 8)
        b.area = "\0DEAMTZX"[data[1] & 7];
    b.block_type = (data[1] & 8) ? 12 : 1;
    b.block_no = data[2];
    b.start = static_cast<std::uint16_t>(data[3] | ((data[1] & 0x30) << 4));
    b.length = static_cast<std::uint16_t>(data[4] | ((data[5] & 1) << 8));
    b.buffer = buf.data();
    b.status_ptr = &b.status;
    const std::size_t owned = written_by(function, b.length);
    d.entry(&b);

    // The PLC may answer before or after the driver's pending character.
    const bool answer_late = data[1] & 0x40;
    for (std::size_t i = 6; i < size; ++i) {
        if (answer_late)
            pump_tx(d);
        d.dispatch_rx(data[i]);
        if (!answer_late)
            pump_tx(d);
    }
    for (int ticks = 0; d.drv_status != 0; ++ticks) {
        pump_tx(d);
        d.tick();
        if (ticks > 100000)
            __builtin_trap();  // a request that never ends
    }
    if (!std::equal(buf.begin() + static_cast<long>(owned), buf.end(), before.begin() + static_cast<long>(owned)))
        __builtin_trap();  // stored outside what the request may write
    return 0;
}
