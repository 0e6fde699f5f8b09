// The simulator's own checks: what it reports as a violation, the faults it
// injects, and the fuzzy block's side of the data block.
#include "cpu_model.h"
#include "fuzzy_block.h"
#include "image_load.h"
#include "plc_memory.h"
#include "plc_image.h"
#include "plc_protocol.h"
#include "project.h"
#include "sim_options.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// memory is declared before protocol because members are built in declaration order and the
// protocol is constructed on the memory. Swapping the two would hand it an object that does not
// exist yet.
struct Rig {
    explicit Rig(std::uint16_t cpu = 0x00FF, std::vector<Fault> faults = {}, bool mux = false)
        : memory(*find_cpu(cpu)), protocol(memory, config(mux), std::move(faults))
    {
        memory.add_block(block_db, 130, 1600);
        // The callback keeps a pointer to this Rig, so a Rig must stay where it was built; a copy
        // or a moved one would still report into the old object's list.
        protocol.set_reporting([this](const std::string& t) { violations.push_back(t); }, nullptr);
    }
    static ProtocolConfig config(bool mux)
    {
        ProtocolConfig c;
        c.mux = mux;
        return c;
    }
    // Feeds bytes at time t; returns everything answered.
    Bytes feed(const Bytes& in, double t = 0, int* delay = nullptr)
    {
        Bytes out;
        for (std::uint8_t c : in) {
            const Answer a = protocol.receive(c, t);
            out.insert(out.end(), a.bytes.begin(), a.bytes.end());
            // The delay is stored only with an answer that has bytes, so characters that draw no
            // answer leave the caller's value as it was.
            if (delay && !a.bytes.empty())
                *delay = a.delay_ms;
        }
        return out;
    }
    PlcMemory memory;
    PlcProtocol protocol;
    std::vector<std::string> violations;
};

// STX, function byte 18, then DLE EOT. Answered normally it draws 10 06 after the STX and 10 06 02
// once the request has ended, which is what the fault tables below vary.
const Bytes syspar_request = {0x02, 0x18, 0x10, 0x04};

Fault fault(const char* text)
{
    Fault f;
    std::string error;
    // A text that does not parse fails the test here but does not stop it; the caller goes on with
    // whatever the parser left in the fault.
    EXPECT_TRUE(parse_fault(text, f, error)) << error;
    return f;
}

} // namespace

TEST(PlcProtocol, WrongCharactersAreReportedWithTheirPosition)
{
    struct Case {
        const char* name;
        std::uint16_t cpu;
        Bytes in;
        const char* mentions;
    };
    // Each row breaks one rule. In "parameter missing", function 1A wants two parameter bytes: 01
    // is the first, and DLE EOT arrives in place of the second. In "end before start", the start
    // address is 2008 and the end address 2000. In "odd word write", a single data byte follows
    // address 2000.
    const Case cases[] = {
        {"no STX first", 0x00FF, {0x18}, "at character 0: expected STX"},
        {"unknown function", 0x00FF, {0x02, 0x55}, "at character 1: expected a function byte"},
        {"ETX where EOT ends", 0x00FF, {0x02, 0x1A, 0x01, 0x82, 0x10, 0x03}, "expected DLE EOT to end"},
        {"parameter too many", 0x00FF, {0x02, 0x18, 0x00}, "DLE EOT after 0 parameter bytes"},
        {"parameter missing", 0x00FF, {0x02, 0x1A, 0x01, 0x10, 0x04}, "parameter byte 2 of 2"},
        {"lone DLE in parameters", 0x00FF, {0x02, 0x1A, 0x10, 0x01}, "DLE, EOT or ETX after a DLE"},
        {"no DLE ACK for the answer", 0x00FF, {0x02, 0x18, 0x10, 0x04, 0x06}, "DLE of the link's DLE ACK"},
        {"end before start", 0x00FF, {0x02, 0x04, 0x20, 0x08, 0x20, 0x00, 0x10, 0x04}, "end address"},
        // 32-bit addresses spanning gigabytes are refused before anything is read.
        {"range beyond an answer", 0x0005, {0x02, 0x04, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFE, 0x10, 0x04},
         "end address"},
        // A byte-area write on a word-organised CPU carries FF before each byte.
        {"filler", 0x0227, {0x02, 0x03, 0x00, 0x80, 0x00, 0x01, 0x10, 0x04}, "filler byte 0xFF"},
        {"odd word write", 0x0227, {0x02, 0x03, 0x20, 0x00, 0x01, 0x10, 0x04}, "even number"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Rig rig(k.cpu);
        rig.feed(k.in);
        // Exactly one report is wanted, so characters after the wrong one must not add more. The
        // check is fatal because the next line reads element 0.
        ASSERT_EQ(rig.violations.size(), 1u);
        EXPECT_NE(rig.violations[0].find(k.mentions), std::string::npos) << rig.violations[0];
        // Nothing more is taken from the broken dialogue; the next one works.
        EXPECT_EQ(rig.feed({0x02}, 100), (Bytes{0x10, 0x06}));
    }
}

TEST(PlcProtocol, ByteAreaWriteWithFillersIsTaken)
{
    Rig rig(0x0227);
    // After address 0080 come FF 01 FF 10 10: the doubled 10 stands for one data byte 10, and the
    // 10 04 that follows ends the request. Two units are therefore written, FF 01 and FF 10, and
    // they read back with their fillers.
    rig.feed({0x02, 0x03, 0x00, 0x80, 0xFF, 0x01, 0xFF, 0x10, 0x10, 0x10, 0x04});
    EXPECT_TRUE(rig.violations.empty());
    EXPECT_EQ(rig.memory.read_units(0x80, 2), (Bytes{0xFF, 0x01, 0xFF, 0x10}));
}

TEST(PlcProtocol, FaultsStrikeOnceWhereAsked)
{
    struct Case {
        const char* fault;
        Bytes in;
        Bytes out;
    };
    // The text after the @ says where a fault strikes, and the value of a code fault is
    // hexadecimal. nak@3 turns the 10 06 02 that would close the request into 10 15. junk@1 leaves
    // the first answer alone and puts 55 after the second. With code=10@0 the code equals DLE, so
    // it goes out doubled as 10 10 before the closing 10 04.
    const Case cases[] = {
        {"nak@0", {0x02}, {0x10, 0x15}},
        {"nak@3", syspar_request, {0x10, 0x06, 0x10, 0x15}},
        {"silent@2", syspar_request, {0x10, 0x06}},
        {"junk@0", {0x02}, {0x10, 0x06, 0x55}},
        {"junk@1", syspar_request, {0x10, 0x06, 0x10, 0x06, 0x02, 0x55}},
        // The error code, then the closing that follows an error.
        {"code=14@0",
         {0x02, 0x07, 0x10, 0x04, 0x10, 0x06, 0x10, 0x06, 0x10, 0x06},
         {0x10, 0x06, 0x10, 0x06, 0x02, 0x14, 0x10, 0x04, 0x02, 0x12, 0x10, 0x04}},
        // A code that means "go on" is no error: no second closing.
        {"code=10@0",
         {0x02, 0x07, 0x10, 0x04, 0x10, 0x06, 0x10, 0x06, 0x02},
         {0x10, 0x06, 0x10, 0x06, 0x02, 0x10, 0x10, 0x10, 0x04, 0x10, 0x06}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fault);
        Rig rig(0x00FF, {fault(k.fault)});
        EXPECT_EQ(rig.feed(k.in), k.out);
        // An injected fault is the simulator's own doing, so it must not be blamed on the link.
        EXPECT_TRUE(rig.violations.empty());
        // Spent: the next request (after the link gave up) is answered normally.
        EXPECT_EQ(rig.feed({0x02}, 3000), (Bytes{0x10, 0x06}));
    }
}

TEST(PlcProtocol, LinkStartingAgainRightAfterAFaultIsAnswered)
{
    struct Case {
        const char* what;
        const char* fault;
        Bytes trailing;   // what the link still sent after we gave up, at 0.2 ms
        double next_at;   // when its next STX comes
        Bytes answer;     // our answer to that STX
    };
    // What decides is whether the trailing bytes leave a segment open. 10 06 10 04 ends with DLE
    // EOT, so an STX at 0.5 ms starts afresh. A lone 10 leaves it open: an STX 0.3 ms later still
    // belongs to it and gets no answer, while one 3.8 ms later is taken as a new start.
    const Case cases[] = {
        {"nothing more after a NAK", "nak@3", {}, 0.5, {0x10, 0x06}},
        {"a segment finished after junk", "junk@1", {0x10, 0x06, 0x10, 0x04}, 0.5, {0x10, 0x06}},
        {"a segment begun after junk, then a pause", "junk@1", {0x10}, 4, {0x10, 0x06}},
        {"an STX inside a begun segment", "junk@1", {0x10}, 0.5, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Rig rig(0x00FF, {fault(k.fault)});
        rig.feed(syspar_request, 0);
        rig.feed(k.trailing, 0.2);
        EXPECT_EQ(rig.feed({0x02}, k.next_at), k.answer);
        EXPECT_TRUE(rig.violations.empty());
    }
}

TEST(PlcProtocol, SlowAndEchoFaults)
{
    Rig slow(0x00FF, {fault("slow=250@3")});
    int delay = 0;
    slow.feed({0x02, 0x18}, 0, &delay);
    EXPECT_EQ(delay, 0);
    slow.feed({0x10, 0x04}, 0, &delay);
    // The delay belongs to the answer that the fourth character, number 3, sets off; the DLE ACK
    // for the STX before it went out with none.
    EXPECT_EQ(delay, 250);

    Rig mux(0x00FF, {fault("echo@0")}, true);
    // 85 selects channel 5, that is 80 plus the channel number, and is normally confirmed with 05.
    // The fault confirms 06 instead, once, so the second attempt gets the right number.
    EXPECT_EQ(mux.feed({0x85}), (Bytes{0x06}));
    EXPECT_EQ(mux.feed({0x85}, 10), (Bytes{0x05}));
    EXPECT_TRUE(mux.violations.empty());
}

// Without a multiplexer 85 is simply a wrong first character. With one, A0 is 80 plus 32 and lies
// beyond the channels there are.
TEST(PlcProtocol, ChannelByteNeedsMultiplexer)
{
    Rig plain;
    plain.feed({0x85});
    EXPECT_EQ(plain.violations.size(), 1u);
    Rig mux(0x00FF, {}, true);
    mux.feed({0xA0});
    EXPECT_EQ(mux.violations.size(), 1u); // channel 32 does not exist
}

TEST(FuzzyBlock, PreparesEitherLayoutAndWritesInputs)
{
    struct Case {
        std::uint16_t words;
        std::uint16_t status;
        bool kf;
    };
    // The size of the block decides the layout: 1600 words give floating-point KG inputs with the
    // status at word 30, 1370 words give integer KF inputs with the status at word 16.
    for (const Case& k : {Case{1600, 30, false}, Case{1370, 16, true}}) {
        SCOPED_TRACE(k.words);
        PlcMemory m(*find_cpu(0x00FF));
        m.add_block(block_db, 130, k.words);
        const DataBlock& b = *m.block(block_db, 130);
        // A pattern other than zero shows that prepare() itself cleared the words. Forty words are
        // enough, since the highest one checked is 30 + 8 = 38.
        for (std::uint16_t w = 0; w < 40; ++w)
            m.set_data_word(b, w, 0x1111);
        FuzzyBlock fb(m, block_db, 130);
        EXPECT_EQ(fb.integer_layout(), k.kf);
        fb.prepare();
        EXPECT_EQ(m.data_word(b, k.status), 0);
        for (int w = 1; w <= 7; ++w)
            EXPECT_EQ(m.data_word(b, std::uint16_t(k.status + w)), 0);
        EXPECT_EQ(m.data_word(b, std::uint16_t(k.status + 8)), 0x5AA5); // bytes 5A A5
        std::vector<double> v(10, 0.0);
        v[1] = -100.7;
        fb.write_inputs(v);
        // Inputs start at word 2. In KF each takes one word, so input 1 is word 3, and -100 is
        // 65536 - 100 = FF9C. In KG each takes two, high word first, so input 1 is words 4 and 5.
        if (k.kf) {
            EXPECT_EQ(m.data_word(b, 3), 0xFF9C); // -100, truncated
        } else {
            const std::uint32_t kg = std::uint32_t(m.data_word(b, 4)) << 16 | m.data_word(b, 5);
            EXPECT_NEAR(kg_decode(kg), -100.7, 1e-4);
            EXPECT_EQ(m.data_word(b, 2), 0x8000); // input 0 is zero
        }
    }
}

// Writes the image of a project with the given input ranges into the block,
// as a send from the workbench leaves it.
void write_image(PlcMemory& m, const DataBlock& b, const std::vector<InputRange>& ranges)
{
    fuzzy_project p;
    define_project("MIXER.FPL", int(ranges.size()), 1);
    // The ranges go into a copy, so the global project stays as define_project left it.
    p = prj;
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        p.gri[k][0] = float(ranges[k].first);
        p.gri[k][1] = float(ranges[k].second);
    }
    std::string error, warning;
    // A fatal assertion leaves just this helper and the calling test runs on; it is the caller's
    // own assertion on load() that stops it.
    ASSERT_TRUE(load_image(m, b, p, error, warning)) << error;
}

TEST(FuzzyBlock, GeneratedInputsSpanTheRangesOfTheControllerInTheBlock)
{
    const std::vector<InputRange> ranges = {{0, 1000}, {-5, 5}, {200, 300}};
    for (const std::uint16_t words : {1600, 1300}) {
        SCOPED_TRACE(words);
        PlcMemory m(*find_cpu(0x00FF));
        m.add_block(block_db, 130, words);
        const DataBlock& b = *m.block(block_db, 130);
        FuzzyBlock fb(m, block_db, 130);
        fb.prepare();
        // A prepared block still holds no controller, so load() must fail and leave no ranges.
        EXPECT_FALSE(fb.load());
        EXPECT_TRUE(fb.input_ranges().empty()) << "an empty block";
        write_image(m, b, ranges);
        ASSERT_TRUE(fb.load());
        // The block reads KG as the PLC does: a negative value the host wrote
        // in its one's complement lies one unit in the last place away.
        ASSERT_EQ(fb.input_ranges().size(), ranges.size());
        for (std::size_t k = 0; k < ranges.size(); ++k) {
            // The tolerance scales with the value: about 0.0005 for 1000, and nothing at all for
            // 0, which must come back exactly.
            EXPECT_NEAR(fb.input_ranges()[k].first, ranges[k].first, std::ldexp(std::fabs(ranges[k].first), -21)) << k;
            EXPECT_NEAR(fb.input_ranges()[k].second, ranges[k].second, std::ldexp(std::fabs(ranges[k].second), -21)) << k;
        }
        for (const char* kind : {"sine", "ramp"}) {
            SCOPED_TRACE(kind);
            InputSource src;
            std::string error;
            ASSERT_TRUE(src.open(kind, error));
            // Both start far outside the ranges, so the first sample replaces them.
            std::vector<double> low(3, 1e9), high(3, -1e9);
            for (double t = 0; t < 10; t += 0.1) {
                const std::vector<double> v = src.next(t, fb.input_ranges());
                for (int k = 0; k < 3; ++k) {
                    low[k] = std::min(low[k], v[k]);
                    high[k] = std::max(high[k], v[k]);
                }
            }
            const std::vector<InputRange> read = fb.input_ranges();
            for (int k = 0; k < 3; ++k) {
                const double width = read[k].second - read[k].first;
                EXPECT_GE(low[k], read[k].first) << k;
                EXPECT_LE(high[k], read[k].second) << k;
                // Staying within the range is not enough; a constant would do that. The samples
                // must also come within 5 percent of both ends: for 200 to 300, below 205 and
                // above 295.
                EXPECT_LT(low[k], read[k].first + 0.05 * width) << k;
                EXPECT_GT(high[k], read[k].second - 0.05 * width) << k;
            }
        }
        // While the workbench rewrites the image, the block holds none.
        m.set_data_word(b, offs[words > probe_word ? 0 : 1][offs_status], 0);
        // A failed load must also drop the ranges read by the earlier one, or inputs would go on
        // being generated for a controller that is gone.
        EXPECT_FALSE(fb.load());
        EXPECT_TRUE(fb.input_ranges().empty());
    }
}

TEST(FuzzyBlock, KgFormatVectors)
{
    struct Case {
        double v;
        std::uint32_t kg;
    };
    // The top byte is a signed exponent to base 2, the lower 24 bits a two's complement fraction.
    // 07640000 is 0.78125 * 2^7 = 100, and 00A00000 is (-1 + 0.25) * 2^0 = -0.75. Zero has a
    // pattern of its own with the smallest exponent, and values too large are held at the largest
    // of their sign.
    const Case cases[] = {
        {1.0, 0x01400000}, {0.5, 0x00400000}, {100.0, 0x07640000}, {-1.0, 0x00800000},
        {0.0, 0x80000000}, {-0.75, 0x00A00000}, {1e39, 0x7F7FFFFF}, {-1e39, 0x7F800000},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(kg_encode(k.v), k.kg) << k.v;
        // The two values held at the limit cannot decode to what went in, so they are checked in
        // one direction only.
        if (std::abs(k.v) < 1e38) {
            EXPECT_DOUBLE_EQ(kg_decode(k.kg), k.v);
        }
    }
}

TEST(SimOptions, BadArgumentsAreRefused)
{
    // These cover numbers out of range (block 256, no words, a code above FF), a fault without a
    // position, a --log with nothing after it, and --pty together with --tty. 0001/2 is refused
    // although 00ff/2 below is accepted, so the suffix depends on the CPU.
    const std::vector<std::vector<const char*>> bad = {
        {"--cpu", "1234"}, {"--cpu", "0001/2"}, {"--db", "DB:256:10"}, {"--db", "DQ:1:10"},
        {"--db", "DB:1:0"}, {"--state", "halt"}, {"--fault", "nak"}, {"--fault", "code=1FF@2"},
        {"--fault", "slow=x@1"}, {"--pty", "a", "--tty", "b"}, {"--bogus"}, {"--log"},
    };
    for (const auto& args : bad) {
        std::vector<char*> argv = {const_cast<char*>("plcsim")};
        for (const char* a : args)
            argv.push_back(const_cast<char*>(a));
        SimOptions o;
        std::string error;
        EXPECT_EQ(parse_sim_options(int(argv.size()), argv.data(), o, error), parse_error) << args[0];
        EXPECT_FALSE(error.empty());
    }
    const char* good[] = {"plcsim", "--cpu", "00ff/2", "--db", "dx:7:50", "--fault", "code=14@5", "--mux"};
    SimOptions o;
    std::string error;
    ASSERT_EQ(parse_sim_options(8, const_cast<char**>(good), o, error), parse_ok) << error;
    EXPECT_EQ(o.cpu, 0x00FF);
    EXPECT_TRUE(o.cpu_second_variant);
    EXPECT_EQ(o.blocks.at(0).type, block_dx);
    // The 14 is read as hexadecimal, giving 20 and not 14.
    EXPECT_EQ(o.faults.at(0).value, 0x14);
    EXPECT_TRUE(o.mux);
}

TEST(InputSource, CsvFileRowsInTurnAndBadLinesByNumber)
{
    // The process number keeps test runs going on at the same time out of each other's file.
    const std::string path = "/tmp/korv_inputs_" + std::to_string(getpid()) + ".csv";
    struct Case {
        const char* text;
        bool ok;
        const char* error;
    };
    const Case cases[] = {
        {"# inputs\n1.5, -2\n3\n", true, ""},
        {"1,2\n1,x\n", false, ":2:"},
        {"1,2,3,4,5,6,7,8,9,10,11\n", false, ":1:"},
        {"1,nan\n", false, ":1:"},
        {"0x10\n", false, ":1:"},
        {"1e39\n", false, ":1:"},
        {"1,,2\n", false, ":1:"},
        {"\n# nothing\n", false, "no values"},
        // What the archive service records: its header, then time, inputs, outputs.
        {"time_s,in_1,in_2,out_1\n0.000,1.5,-2,7\n0.165,3,0,7\n", true, ""},
        {"time_s,in_1,out_1\n0.000,1.5,7\n0.165,x,7\n", false, "line 3"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before open() reads it.
        std::ofstream(path) << k.text;
        InputSource src;
        std::string error;
        ASSERT_EQ(src.open(path, error), k.ok) << error;
        if (!k.ok) {
            EXPECT_NE(error.find(k.error), std::string::npos) << error;
            continue;
        }
        // Rows advance per call and not by time, which stays 0 here. For the archive's form, 1.5
        // as the first value also shows that the time column is left out.
        EXPECT_EQ(src.next(0)[0], 1.5);
        EXPECT_EQ(src.next(0)[0], 3.0);
        EXPECT_EQ(src.next(0)[1], -2.0); // round again
    }
    std::remove(path.c_str());
    InputSource missing;
    std::string error;
    EXPECT_FALSE(missing.open("/nonexistent/inputs.csv", error));
}
