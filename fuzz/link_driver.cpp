// The link driver's engine and its own thread on virtual time, against
// arbitrary PLC answers: every request ends with a status of the link's
// tables, within (characters fed + 1) time-outs of the time it waited for the
// PLC, stores nothing outside the caller's buffer, and the next request to a
// well-behaved PLC works. Input: 6 bytes that choose the request, then pairs:
// (gap in milliseconds, character) of what the PLC sends, or, with bit 6 of
// byte 1, (count, character): the simulated PLC answers, and every count-th
// character of its answers is replaced.
#include "driver.h"
#include "driver_probe.h"
#include "plc_protocol.h"
#include "virtual_line.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono;

constexpr std::uint16_t timeout_ticks = 3;
// The PC's timer tick, as the driver counts it.
constexpr nanoseconds tick_period = microseconds(54945);
// 1 start, 8 data, 1 parity and 2 stop bits at 9600 baud.
constexpr nanoseconds char_time = microseconds(1250);

// The PLC's end of the line, watching when the request ends and how many
// characters reached the driver until then. When nothing can ever come (no
// time-out armed, nothing on its way) the line is quiet.
class FuzzLine : public VirtualLine {
public:
    using VirtualLine::VirtualLine;

    // Characters the PLC sends, gap after gap, from now on; status: the
    // request whose end is watched.
    void plan(const std::vector<std::pair<int, std::uint8_t>>& script, const std::uint16_t* status)
    {
        std::lock_guard l(m_);
        std::int64_t t = clock_.ns();
        for (const auto& [gap_ms, c] : script) {
            t += nanoseconds(milliseconds(gap_ms)).count();
            arrivals_.push_back({t, c});
        }
        watched_ = status;
        start_ = clock_.ns();
        slept_at_start_ = clock_.slept();
        end_ = -1;
        fed_ = 0;
        quiet_ = false;
    }
    // A well-behaved PLC answers from now on, its answers edited: after
    // count characters, the next is replaced.
    void answer_with(PlcProtocol* plc, const std::vector<std::pair<int, std::uint8_t>>& edits = {})
    {
        std::lock_guard l(m_);
        plc_ = plc;
        edits_.assign(edits.begin(), edits.end());
        until_edit_ = edits_.empty() ? 0 : edits_.front().first;
    }
    // Waits (in real time) until the driver's thread has nothing left to do.
    bool wait_quiet()
    {
        std::unique_lock l(m_);
        return cv_.wait_for(l, seconds(20), [this] { return quiet_; });
    }
    std::int64_t waited() const { return end_ - start_; }
    std::int64_t slept() const { return slept_at_end_ - slept_at_start_; }
    unsigned fed() const { return fed_at_end_; }
    bool ended() const { return end_ >= 0; }

    // The answers come at once, a character time apart, whatever the driver
    // still has on its way.
    void write(std::uint8_t c) override
    {
        std::lock_guard l(m_);
        touched();
        if (!plc_)
            return;
        const std::int64_t now = clock_.ns();
        const Answer a = plc_->receive(c, double(now) / 1e6);
        std::int64_t t = std::max(now, arrivals_.empty() ? now : arrivals_.back().at)
            + nanoseconds(milliseconds(a.delay_ms)).count();
        for (std::uint8_t b : a.bytes) {
            t += char_time.count();
            if (!edits_.empty() && until_edit_-- == 0) {
                b = edits_.front().second;
                edits_.pop_front();
                until_edit_ = edits_.empty() ? 0 : edits_.front().first;
            }
            arrivals_.push_back({t, b});
        }
    }

private:
    void touched() override
    {
        if (end_ >= 0 || !watched_ || std::atomic_ref<const std::uint16_t>(*watched_).load() == st_running)
            return;
        end_ = clock_.ns();
        slept_at_end_ = clock_.slept();
        fed_at_end_ = fed_;
    }
    void took() override
    {
        if (end_ < 0)
            ++fed_;
    }
    void blocking() override
    {
        quiet_ = true;
        cv_.notify_all();
    }
    void unblocked() override { quiet_ = false; }

    std::condition_variable cv_;
    std::deque<std::pair<int, std::uint8_t>> edits_;
    int until_edit_ = 0;
    const std::uint16_t* watched_ = nullptr;
    std::int64_t start_ = 0, end_ = -1, slept_at_start_ = 0, slept_at_end_ = 0;
    unsigned fed_ = 0, fed_at_end_ = 0;
    bool quiet_ = false;
};

// Every request code, the breaks of the multiplexer and of the remote end
// included, and two the driver refuses.
const std::uint8_t functions[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 2, 26};

// What a request may store into the caller's buffer.
std::size_t written_by(std::uint8_t function, std::uint16_t length, std::uint16_t list_entries)
{
    switch (function) {
    case 5: case 6: case 7: case 9: case 13: return length;
    case 16: return 24;
    case 17: return 3;
    case 19: return 2;  // the ring flag word
    case 22: return 2u * std::min(length, list_entries);
    case 24: return 2u * std::min<std::uint16_t>(list_entries, 20);
    default: return 0;
    }
}

// The codes of the link's status tables that a request can end with.
bool is_request_status(std::uint16_t s)
{
    switch (s) {
    case st_done: case st_block_too_short: case st_cpu_unknown: case st_bad_area: case st_nak:
    case st_no_connection: case st_no_interface: case st_unexpected: case st_bad_function: case st_timeout:
        return true;
    default:
        return s > st_plc_error_base && s <= st_plc_error_base + 0xFF;
    }
}

// The longest reply time-out a request arms.
std::uint16_t longest_timeout(std::uint8_t function, std::uint16_t ticks)
{
    switch (function) {
    case 14: return std::max<std::uint16_t>(ticks, 2060);  // compressing
    case 18: return std::max<std::uint16_t>(ticks, 3240);  // waiting for the connection
    default: return ticks;
    }
}

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

std::uint16_t run(Driver& d, FuzzLine& line, par_block_t& b, const std::vector<std::pair<int, std::uint8_t>>& script)
{
    b.status_ptr = &b.status;
    line.plan(script, &b.status);
    d.entry(&b);
    check(line.wait_quiet());  // else the driver's thread runs without end
    const std::uint16_t s = std::atomic_ref<std::uint16_t>(b.status).load();
    check(s != st_running);    // else it waits with no time-out armed
    return s;
}

// A read of four words of DB16 (its number a DLE) from a PLC of the CPU the
// driver now believes it talks to.
void next_request_works(Driver& d, FuzzLine& line)
{
    const auto code = DriverProbe::cpu_code(d);
    const CpuModel* cpu = code ? find_cpu(*code) : nullptr;
    PlcMemory memory(cpu ? *cpu : *find_cpu(0x00FF));
    memory.add_block(block_db, 16, 12);
    // DLE and ETX among the data.
    const std::uint8_t words[8] = {0x10, 0x10, 0x03, 0x10, 0x10, 0x03, 0x00, 0x02};
    for (std::uint16_t w = 0; w < 4; ++w)
        memory.set_data_word(*memory.block(block_db, 16), std::uint16_t(2 + w),
                             std::uint16_t(words[2 * w] << 8 | words[2 * w + 1]));
    PlcProtocol plc(memory, ProtocolConfig{});
    plc.set_reporting([](const std::string&) {}, [](const std::string&) {});
    line.answer_with(&plc);

    std::uint8_t got[8] = {};
    par_block_t b = {};
    b.area = 'D';
    b.block_type = 1;
    b.block_no = 16;
    b.function = 7;
    b.start = 2;
    b.length = sizeof got;
    b.buffer = got;
    check(run(d, line, b, {}) == st_done);
    check(std::memcmp(got, words, sizeof got) == 0);
    check(plc.violations() == 0);
    line.answer_with(nullptr);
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

    std::vector<std::pair<int, std::uint8_t>> script;
    for (std::size_t i = 6; i + 1 < size; i += 2)
        script.push_back({data[i], data[i + 1]});

    VirtualClock clock;
    FuzzLine* line = nullptr;
    unsigned char header[tool_header_size] = {};
    std::uint16_t init_status = st_running;
    const auto driver = start_virtual_driver(clock, header, timeout_ticks, line, init_status);
    Driver& d = *driver;
    check(init_status == st_done && line);
    check(line->wait_quiet());

    // The PLC whose answers an edited run changes.
    const bool edited = data[1] & 0x40;
    const auto& cpus = cpu_models();
    PlcMemory memory(cpus[(data[5] >> 1) % cpus.size()]);
    memory.add_block(block_db, 16, 12);
    memory.add_block(block_db, 130, 1600);
    memory.add_block(block_dx, 7, 200);
    PlcProtocol plc(memory, ProtocolConfig{});
    plc.set_reporting([](const std::string&) {}, [](const std::string&) {});

    const std::uint8_t function = functions[data[0] % sizeof functions];
    par_block_t list = {};
    if (function >= 22) {
        list.function = 21;
        list.length = static_cast<std::uint16_t>(data[5] % 25);
        list.buffer = buf.data();
        check(run(d, *line, list, {}) == st_done);
    }
    par_block_t b = {};
    b.function = function;
    if (function == 7 || function == 8)
        b.area = "\0DEAMTZX"[data[1] & 7];
    b.block_type = (data[1] & 8) ? 12 : 1;
    b.block_no = edited ? std::uint8_t("\x10\x82\x07"[data[2] % 3]) : data[2];
    b.start = static_cast<std::uint16_t>(data[3] | ((data[1] & 0x30) << 4));
    b.length = static_cast<std::uint16_t>(data[4] | ((data[5] & 1) << 8));
    b.buffer = buf.data();
    const std::size_t owned = written_by(function, b.length, list.length);
    if (edited)
        line->answer_with(&plc, script);
    const std::uint16_t status = run(d, *line, b, edited ? decltype(script){} : script);
    line->answer_with(nullptr);

    check(is_request_status(status));
    // Every step that acts re-arms the time-out; the driver's own pauses
    // (breaks, pacing) are not time spent waiting for the PLC.
    const std::int64_t limit = std::int64_t(line->fed() + 1) * longest_timeout(function, DriverProbe::timeout_ticks(d))
        * tick_period.count() + std::int64_t(line->fed() + 1) * nanoseconds(milliseconds(1)).count();
    check(line->ended() && line->waited() - line->slept() <= limit);
    check(std::equal(buf.begin() + static_cast<long>(owned), buf.end(), before.begin() + static_cast<long>(owned)));

    next_request_works(d, *line);
    return 0;
}
