// The engine on virtual time against the simulated PLC: when the reply
// time-out starts counting, and how a request that follows a broken one
// finds the line.
#include "virtual_line.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t ms_ns = 1000000;

// A driver on a virtual line with a PLC of CPU 0x00FF (byte addresses) and
// its DB130 behind it, injecting fault.
class VirtualDriver {
public:
    explicit VirtualDriver(std::uint16_t ticks, std::vector<Fault> faults = {})
        : plc_(memory, ProtocolConfig{}, std::move(faults))
    {
        memory.add_block(block_db, 130, 1600);
        plc_.set_reporting([this](const std::string& v) { violations.push_back(v); }, nullptr);
        std::uint16_t status = 1;
        driver_ = start_virtual_driver(clock, header_, ticks, line, status);
        EXPECT_EQ(status, 0);
        line->answer_with(&plc_);
    }
    ~VirtualDriver() { line->answer_with(nullptr); }

    // Runs the request to its end; fails the test when it never ends.
    std::uint16_t run(par_block_t& b)
    {
        b.status_ptr = &b.status;
        driver_->entry(&b);
        const auto limit = std::chrono::steady_clock::now() + 20s;
        std::uint16_t s;
        while ((s = std::atomic_ref<std::uint16_t>(b.status).load()) == st_running) {
            if (std::chrono::steady_clock::now() > limit) {
                ADD_FAILURE() << "the request never ended";
                break;
            }
            std::this_thread::sleep_for(1ms);
        }
        return s;
    }

    VirtualClock clock;
    PlcMemory memory{*find_cpu(0x00FF)};
    VirtualLine* line = nullptr;
    std::vector<std::string> violations;

private:
    PlcProtocol plc_;
    unsigned char header_[tool_header_size] = {};
    std::unique_ptr<Driver> driver_;
};

// A memory read of two bytes at 0x1234, with no block look-up.
par_block_t absolute_read(std::uint8_t* buffer)
{
    par_block_t b = {};
    b.function = 7;
    b.start = 0x1234;
    b.length = 2;
    b.buffer = buffer;
    return b;
}

} // namespace

// 256 data bytes take 320 ms to leave at 9600 baud; a PLC that answers 1.9 s
// after the last of them is within the 36 ticks (1.98 s), one that answers
// after 2.1 s is not.
TEST(DriverTiming, ReplyTimeOutCountsFromWhenTheLastCharacterHasLeft)
{
    struct Case {
        int answer_ms;
        std::uint16_t status;
    };
    for (const Case& k : {Case{1900, 0}, Case{2100, st_timeout}}) {
        SCOPED_TRACE(k.answer_ms);
        // Every answer of the write's own dialogue (the third) comes late.
        Fault slow;
        slow.kind = Fault::slow;
        slow.value = k.answer_ms;
        slow.dialogue = 3;
        VirtualDriver d(36, {slow});
        std::vector<std::uint8_t> data(256, 0x55);
        par_block_t b = {};
        b.area = 'D';
        b.block_type = 1;
        b.block_no = 130;
        b.function = 8;
        b.length = 256;
        b.buffer = data.data();
        EXPECT_EQ(d.run(b), k.status);
        if (k.status == 0) {
            EXPECT_EQ(d.memory.data_word(*d.memory.block(block_db, 130), 127), 0x5555);
        }
        EXPECT_TRUE(d.violations.empty()) << d.violations.front();
    }
}

// The PLC adds a character while the driver answers its data (half a DLE
// ACK sent: -6), and what is left of its telegram trickles in afterwards.
// The next request, issued at once, waits until the line has been quiet,
// discards the rest and works.
TEST(DriverTiming, RequestAfterABrokenOneWaitsForQuietAndDiscardsWhatIsLeft)
{
    Fault junk;
    junk.kind = Fault::junk;
    junk.at = 1;
    VirtualDriver d(36, {junk});
    d.memory.write_bytes(0x1234, {0xAB, 0xCD});
    std::uint8_t buf[2] = {};
    par_block_t b = absolute_read(buf);
    EXPECT_EQ(d.run(b), st_unexpected);
    ASSERT_EQ(d.line->written().back().second, DLE) << "ended after the DLE of its DLE ACK";

    const std::int64_t end = d.clock.ns();
    const std::uint8_t stale[] = {DLE, ACK, STX};
    for (int i = 0; i < 3; ++i)
        d.line->schedule(end + (i + 1) * ms_ns, stale[i]);
    const std::size_t before = d.line->written().size();
    b = absolute_read(buf);
    EXPECT_EQ(d.run(b), 0);
    EXPECT_EQ(buf[0], 0xAB);
    EXPECT_EQ(buf[1], 0xCD);
    const auto sent = d.line->written();
    ASSERT_GT(sent.size(), before);
    EXPECT_EQ(sent[before].second, STX);
    EXPECT_GE(sent[before].first, end + 3 * ms_ns + 20 * ms_ns) << "the STX went before the line was quiet";
    EXPECT_TRUE(d.violations.empty()) << d.violations.front();
}
