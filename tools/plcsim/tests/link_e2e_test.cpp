// The real link library and REVE.ZIV against the simulator on a
// pseudo-terminal: every request the workbench uses and the edge cases of the
// protocol. Every test also asks the simulator whether the driver ever broke
// the protocol. The driver waits for the simulator as long as for a PLC.
#include "link_harness.h"
#include "test_bound.h"
#include "virtual_link.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What a test waits at most for a request to end: its time-out many times.
constexpr auto request_bound = 10 * link_timeout_ms;

class LinkE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_LINK_DRIVER();
    }
    // Starts a PLC with options and loads the driver against it.
    void plc(SimOptions o = {}, std::uint16_t timeout = link_timeout)
    {
        o.inputs_enabled = false;
        o.blocks.insert(o.blocks.begin(), {{block_db, 16, 12}, {block_dx, 7, 200}});
        std::string error;
        ASSERT_TRUE(link_.start(o, error)) << error;
        ASSERT_EQ(link_.load(timeout), 0);
    }
    void TearDown() override
    {
        if (!SimulatedLink::driver_built())
            return;
        const unsigned violations = link_.sim().violations();
        link_.stop();
        EXPECT_EQ(violations, 0u) << "the simulator saw the driver break the protocol (see stderr)";
    }
    std::uint16_t word(std::uint8_t type, std::uint8_t number, std::uint16_t w)
    {
        std::lock_guard<std::mutex> g(link_.sim().lock());
        PlcMemory& m = link_.sim().memory();
        return m.data_word(*m.block(type, number), w);
    }
    SimulatedLink link_;
};

Fault fault(Fault::Kind kind, unsigned at, int value = 0)
{
    Fault f;
    f.kind = kind;
    f.at = at;
    f.value = value;
    return f;
}

} // namespace

TEST_F(LinkE2E, DleBothWaysInBlockNumberAddressesAndData)
{
    plc();
    // DB16: its number is a DLE; the data carry DLE bytes and an ETX.
    const std::uint8_t out[8] = {0x10, 0x10, 0x03, 0x10, 0x00, 0x02, 0x10, 0x04};
    std::uint16_t words = 4;
    ASSERT_EQ(db_write(16, 2, &words, out), 0);
    EXPECT_EQ(words, 4);
    EXPECT_EQ(word(block_db, 16, 2), 0x1010);
    EXPECT_EQ(word(block_db, 16, 3), 0x0310);
    std::uint8_t in[8] = {};
    words = 4;
    ASSERT_EQ(db_read(16, 2, &words, in), 0);
    EXPECT_EQ(0, std::memcmp(in, out, 8));
}

TEST_F(LinkE2E, SingleWordsAndExtendedBlocks)
{
    plc();
    std::uint16_t v = 0xFFFE;
    ASSERT_EQ(dx_writew(7, 16, &v), 0);
    EXPECT_EQ(v, 0xFFFE);
    EXPECT_EQ(word(block_dx, 7, 16), 0xFFFE);
    std::uint16_t back = 0;
    ASSERT_EQ(dx_readw(7, 16, &back), 0);
    EXPECT_EQ(back, 0xFFFE);
}

TEST_F(LinkE2E, ThreeHundredBytesTakeTwoMemoryRequests)
{
    plc();
    std::vector<std::uint8_t> out(300);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::uint8_t(i * 7);
    std::uint16_t words = 150;
    ASSERT_EQ(dx_write(7, 10, &words, out.data()), 0);
    const unsigned before = link_.sim().protocol().dialogues();
    std::vector<std::uint8_t> in(300);
    words = 150;
    ASSERT_EQ(dx_read(7, 10, &words, in.data()), 0);
    EXPECT_EQ(in, out);
    // Block information, then 256 and 44 bytes.
    EXPECT_EQ(link_.sim().protocol().dialogues() - before, 3u);
}

TEST_F(LinkE2E, ReadingPastTheBlockEnd)
{
    plc();
    std::uint8_t buf[8];
    std::uint16_t words = 4;
    EXPECT_EQ(db_read(16, 10, &words, buf), 0);
    EXPECT_EQ(words, 2);
    words = 1;
    EXPECT_EQ(db_read(16, 12, &words, buf), 518);
}

TEST_F(LinkE2E, MissingBlockIsReportedByThePlc)
{
    plc();
    std::uint16_t v = 0;
    EXPECT_EQ(db_readw(99, 0, &v), 768 + 0x14);
    EXPECT_EQ(db_readw(16, 0, &v), 0);
}

TEST_F(LinkE2E, FaultsGiveTheirStatusAndTheNextRequestWorks)
{
    struct Case {
        Fault f;
        std::uint16_t status;
    };
    const Case cases[] = {
        {fault(Fault::silent, 2), 65535},
        {fault(Fault::nak, 0), 802},
        {fault(Fault::junk, 1), 65530},
        {fault(Fault::code, 0, 0x14), 788},
        // Well inside the time-out.
        {fault(Fault::slow, 0, 30), 0},
        // Three time-outs late: the late answer must not hit the next request.
        {fault(Fault::slow, 0, 3 * int(link_timeout_ms.count())), 65535},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.status);
        SimulatedLink link;
        SimOptions o;
        o.inputs_enabled = false;
        o.faults = {k.f};
        std::string error;
        ASSERT_TRUE(link.start(o, error)) << error;
        ASSERT_EQ(link.load(link_timeout), 0);
        std::uint16_t v = 0;
        EXPECT_EQ(db_readw(130, 0, &v), k.status);
        // The simulator tells a new request from the rest of a broken one by
        // the pause before it (a few milliseconds), timed when it reads the
        // line: one that a busy machine keeps from reading would see no pause
        // at all. So it reads all first, then the pause is well beyond that.
        // (The fault matrix, on virtual time, sends the next request at once.)
        EXPECT_TRUE(korv::wait_until([&] { return link.unread() == 0; }, request_bound)) << "the simulator stopped reading";
        std::this_thread::sleep_for(10ms);
        EXPECT_EQ(db_readw(130, 0, &v), 0) << "the next request";
        EXPECT_EQ(link.sim().violations(), 0u);
        link.stop();
    }
    plc(); // for TearDown
}

TEST_F(LinkE2E, MultiplexerSelectsAndForgetsTheSystemParameters)
{
    SimOptions o;
    o.mux = true;
    plc(o);
    std::uint16_t v = 0;
    ASSERT_EQ(db_readw(130, 0, &v), 0);
    ASSERT_EQ(init_pg_mux(5), 0);
    EXPECT_EQ(link_.sim().protocol().channel(), 5);
    const unsigned before = link_.sim().protocol().dialogues();
    ASSERT_EQ(db_readw(130, 0, &v), 0);
    // System parameters again, block information, the read.
    EXPECT_EQ(link_.sim().protocol().dialogues() - before, 3u);
}

TEST_F(LinkE2E, MultiplexerEchoingAnotherChannelOrNone)
{
    for (const Fault::Kind kind : {Fault::echo, Fault::silent}) {
        SCOPED_TRACE(kind);
        SimulatedLink link;
        SimOptions o;
        o.inputs_enabled = false;
        o.mux = true;
        o.faults = {fault(kind, 0)};
        std::string error;
        ASSERT_TRUE(link.start(o, error)) << error;
        ASSERT_EQ(link.load(link_timeout), 0);
        EXPECT_EQ(init_pg_mux(5), 2049);
        EXPECT_EQ(init_pg_mux(5), 0);
        EXPECT_EQ(link.sim().protocol().channel(), 5);
        link.stop();
    }
    plc(); // for TearDown
}

TEST_F(LinkE2E, EveryCpuRow)
{
    for (const CpuModel& cpu : cpu_models()) {
        for (bool run : {true, false}) {
            SCOPED_TRACE(cpu.code);
            SCOPED_TRACE(run);
            SimulatedLink link;
            SimOptions o;
            o.inputs_enabled = false;
            o.cpu = cpu.code;
            o.run = run;
            o.blocks = {{block_db, 16, 300}};
            std::string error;
            ASSERT_TRUE(link.start(o, error)) << error;
            ASSERT_EQ(link.load(link_timeout), 0);
            char text[32] = {};
            ASSERT_EQ(ag_info(text), 0);
            EXPECT_EQ(std::string(text, 4), "2310");
            EXPECT_EQ(std::strlen(text), cpu.ident_bytes ? 23u : 16u);
            if (cpu.ident_bytes) {
                EXPECT_EQ(std::string(text + 16), "VLT-ID1");
            }
            std::uint8_t state[3] = {9, 9, 9};
            ASSERT_EQ(ag_zustand(state), 0);
            EXPECT_EQ(state[0], run ? 0 : 1);
            // 300 bytes (two chunks, or one for 0x0208) with a DLE in each word.
            std::vector<std::uint8_t> out(300), in(300);
            for (std::size_t i = 0; i < out.size(); ++i)
                out[i] = i % 2 ? 0x10 : std::uint8_t(i);
            std::uint16_t words = 150;
            ASSERT_EQ(db_write(16, 140, &words, out.data()), 0);
            words = 150;
            ASSERT_EQ(db_read(16, 140, &words, in.data()), 0);
            EXPECT_EQ(in, out);
            {
                std::lock_guard<std::mutex> g(link.sim().lock());
                PlcMemory& m = link.sim().memory();
                EXPECT_EQ(m.data_word(*m.block(block_db, 16), 140), 0x0010);
                EXPECT_EQ(m.data_word(*m.block(block_db, 16), 289), 0x2A10);
            }
            EXPECT_EQ(link.sim().violations(), 0u);
            link.stop();
        }
    }
    plc();
}

namespace {

// A request the library does not issue, handed to the driver's entry as the
// caller fills it; waits for its final status.
std::uint16_t raw(std::uint8_t function, std::uint8_t area, std::uint8_t type, std::uint8_t number,
                  std::uint16_t start, std::uint16_t length, std::uint8_t* buffer, std::uint16_t* length_after = nullptr)
{
    static par_block_t pb;
    static std::uint16_t status;
    pb = {};
    pb.status_ptr = &status;
    pb.area = area;
    pb.block_type = type;
    pb.block_no = number;
    pb.function = function;
    pb.start = start;
    pb.length = length;
    pb.buffer = buffer;
    __atomic_store_n(&status, std::uint16_t(1), __ATOMIC_RELEASE);
    toolbox_ptr.entry(&pb);
    EXPECT_TRUE(korv::wait_until([] { return __atomic_load_n(&status, __ATOMIC_ACQUIRE) != 1; }, request_bound))
        << "request " << int(function) << " never ended";
    if (length_after)
        *length_after = pb.length;
    return status;
}

} // namespace

TEST_F(LinkE2E, ByteAreasCarryFillersOnWordCpus)
{
    struct Case {
        std::uint16_t cpu;
        std::uint8_t filler;
        std::uint8_t area;
    };
    // 0x0217 holds words, yet its byte areas take byte addresses.
    for (const Case& k : {Case{0x0227, 0xFF, 'E'}, Case{0x0206, 0x00, 'A'}, Case{0x00FF, 0, 'M'}, Case{0x0217, 0, 'M'}}) {
        SCOPED_TRACE(k.cpu);
        SimulatedLink link;
        SimOptions o;
        o.inputs_enabled = false;
        o.cpu = k.cpu;
        std::string error;
        ASSERT_TRUE(link.start(o, error)) << error;
        ASSERT_EQ(link.load(link_timeout), 0);
        std::uint8_t out[3] = {0x21, 0x10, 0x43};
        ASSERT_EQ(raw(8, k.area, 0, 0, 3, 3, out), 0);
        const PlcMemory& m = link.sim().memory();
        const std::uint32_t base = m.syspar().bases[k.area == 'E' ? 0 : k.area == 'A' ? 1 : 2];
        const bool words = find_cpu(k.cpu)->byte_area_words;
        {
            std::lock_guard<std::mutex> g(link.sim().lock());
            const std::vector<std::uint8_t> held = link.sim().memory().read_units(base + 3, 3);
            if (words)
                EXPECT_EQ(held, (std::vector<std::uint8_t>{k.filler, 0x21, k.filler, 0x10, k.filler, 0x43}));
            else
                EXPECT_EQ(held, (std::vector<std::uint8_t>{0x21, 0x10, 0x43}));
        }
        std::uint8_t in[3] = {};
        ASSERT_EQ(raw(7, k.area, 0, 0, 3, 3, in), 0);
        EXPECT_EQ(0, std::memcmp(in, out, 3));
        EXPECT_EQ(link.sim().violations(), 0u);
        link.stop();
    }
    plc();
}

TEST_F(LinkE2E, BlockRequestsTheWorkbenchDoesNotUse)
{
    plc();
    std::uint8_t data[8] = {0x10, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x10};
    ASSERT_EQ(raw(10, 0, block_db, 40, 0, 4, data), 0); // a write, in words
    std::uint8_t back[8] = {};
    ASSERT_EQ(raw(9, 0, block_db, 40, 0, 8, back), 0);
    EXPECT_EQ(0, std::memcmp(back, data, 8));
    ASSERT_EQ(raw(11, 0, block_db, 40, 0, 4, back), 0); // overwrite with itself
    std::uint8_t dir[64] = {};
    EXPECT_EQ(raw(13, 0, block_db, 0, 0, sizeof dir, dir), 0);
    EXPECT_EQ(raw(14, 0, 0, 0, 0, 0, nullptr), 0); // compress
    EXPECT_EQ(raw(12, 0, block_db, 40, 0, 0, nullptr), 0);
    EXPECT_EQ(raw(12, 0, block_db, 40, 0, 0, nullptr), 768 + 0x14); // already gone
    EXPECT_EQ(raw(9, 0, block_db, 40, 0, 8, back), 768 + 0x14);
}

TEST_F(LinkE2E, MixedVariableList)
{
    plc();
    {
        std::lock_guard<std::mutex> g(link_.sim().lock());
        PlcMemory& m = link_.sim().memory();
        m.set_byte(m.syspar().bases[0] + 3, 0x5A);
        m.set_byte(m.syspar().bases[2] + 16, 116);
        m.set_data_word(*m.block(block_db, 16), 5, 0x1234);
    }
    // Input byte 3, data word 5 of DB16 (its number a DLE), and flag byte 16
    // (the last byte of its address a DLE).
    std::uint8_t list[18] = {'E', 0, 0, 0, 3, 0, 'D', 'W', 16, 0, 5, 0, 'M', 0, 0, 0, 16, 0};
    ASSERT_EQ(raw(21, 0, 0, 0, 0, 3, list), 0);
    std::uint8_t values[8] = {};
    ASSERT_EQ(raw(22, 0, 0, 0, 0, 3, values), 0);
    EXPECT_EQ(values[0], 0x5A);
    EXPECT_EQ(values[1], 0x34); // host order
    EXPECT_EQ(values[2], 0x12);
    EXPECT_EQ(values[3], 116);
}

TEST_F(LinkE2E, DiallingThroughTheModemAdapter)
{
    SimOptions o;
    o.modem = true;
    plc(o);
    std::uint8_t number[4] = {'0', '1', '1', '0'};
    EXPECT_EQ(raw(18, 0, 0, 0, 0, 4, number), 0);
    std::uint16_t v = 0;
    EXPECT_EQ(db_readw(16, 0, &v), 0);
}

TEST_F(LinkE2E, FuzzyBlockIsPreparedAndItsInputsMove)
{
    SimOptions o;
    o.inputs = "ramp";
    o.inputs_enabled = true;
    std::string error;
    ASSERT_TRUE(link_.start(o, error)) << error;
    ASSERT_EQ(link_.load(link_timeout), 0);
    // Status word, then the header: counts and name all zero, marker 5A A5.
    std::uint8_t head[18] = {};
    std::uint16_t words = 9;
    ASSERT_EQ(db_read(130, 30, &words, head), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(head[i], 0) << i;
    EXPECT_EQ(head[16], 0x5A);
    EXPECT_EQ(head[17], 0xA5);
    // Input 1 runs ahead of input 0 by 10 on a 0..100 ramp.
    std::uint8_t kg[8] = {};
    words = 4;
    ASSERT_EQ(db_read(130, 2, &words, kg), 0);
    const auto value = [&](int k) {
        return kg_decode(std::uint32_t(kg[4 * k]) << 24 | kg[4 * k + 1] << 16 | kg[4 * k + 2] << 8 | kg[4 * k + 3]);
    };
    EXPECT_NEAR(std::fmod(value(1) - value(0) + 100.0, 100.0), 10.0, 1e-3);
    // The simulator writes new inputs every 100 ms.
    std::uint8_t later[4] = {};
    const auto moved = [&] {
        words = 2;
        return db_read(130, 2, &words, later) == 0 && std::memcmp(later, kg, 4) != 0;
    };
    EXPECT_TRUE(korv::wait_until(moved, request_bound)) << "input 0 never moved";
}

TEST_F(LinkE2E, HungUpLineIsOpenedAgainAtTheNextRequest)
{
    plc();
    const std::string device = std::getenv("REVE_COM1");
    std::uint16_t v = 0;
    ASSERT_EQ(db_readw(16, 0, &v), 0);
    // Unplugged: nothing to open again.
    link_.detach_line();
    EXPECT_EQ(db_readw(16, 0, &v), 2049);
    // Plugged in again: the next request opens the line anew.
    SimulatedLink again;
    SimOptions o;
    o.inputs_enabled = false;
    o.blocks = {{block_db, 16, 12}};
    std::string error;
    ASSERT_TRUE(again.start(o, error, device)) << error;
    EXPECT_EQ(db_readw(16, 0, &v), 0);
    EXPECT_EQ(again.sim().violations(), 0u);
    again.detach_line();
}

namespace {

// 0x0208 takes 1000 bytes in one memory request: more than a second on the
// line, during which the link rightly says nothing.
template <class Link>
void read_a_long_answer(Link& link)
{
    SimOptions o;
    o.inputs_enabled = false;
    o.line_rate = true;
    o.cpu = 0x0208;
    std::string error;
    ASSERT_TRUE(link.start(o, error)) << error;
    ASSERT_EQ(link.load(link_timeout), 0);
    std::vector<std::uint8_t> buf(1000);
    std::uint16_t words = 500;
    EXPECT_EQ(db_read(130, 0, &words, buf.data()), 0);
    EXPECT_EQ(words, 500);
    EXPECT_EQ(link.sim().violations(), 0u);
}

} // namespace

// The same on virtual time, where the line time shows.
TEST(VirtualLinkLineRate, AnswerLongerThanTheLinksSilence)
{
    VirtualLink link;
    read_a_long_answer(link);
    EXPECT_GT(link.clock().ns(), std::chrono::nanoseconds(1s).count()) << "the answer was not that long";
}

TEST_F(LinkE2E, LineRateAnswerLongerThanTheLinksSilence)
{
    read_a_long_answer(link_);
}
