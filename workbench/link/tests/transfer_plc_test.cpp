// Sending, receiving and comparing the project, the status screen and the
// input read, against the simulated PLC on a pseudo-terminal with the real
// driver.
#include "fpl_reader.h"
#include "line_config.h"
#include "link_harness.h"
#include "link_settings.h"
#include "link_setup.h"
#include "messages.h"
#include "plc_image.h"
#include "plc_numbers.h"
#include "plc_transfer.h"
#include "serial_line.h"
#include "workbench_link_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <filesystem>
#include <unistd.h>

namespace {

// Fills words that nobody has written yet, so that a write in the wrong place shows.
constexpr std::uint16_t pattern = 0xEEEE;

// Three inputs, one output, twelve rules, all changed.
void three_by_one(const char* name, float lo = 0, float hi = 1000)
{
    prj = fuzzy_project{};
    define_project(name, 3, 1);
    for (int k = 0; k < 3; ++k) {
        prj.gri[k][0] = lo;
        prj.gri[k][1] = hi;
        prj.usembi[k] = 2;
        // Two functions overlap on a ramp from a tenth to a fifth of the range: for 0 to 1000 it
        // runs from 100 to 200, falling in the first and rising in the second.
        const float a = lo + (hi - lo) / 10, b = lo + (hi - lo) / 5;
        const mbf m0 = {lo, lo, a, b}, m1 = {a, b, hi, hi};
        std::memcpy(prj.eing_memb[k][0], m0, sizeof m0);
        std::memcpy(prj.eing_memb[k][1], m1, sizeof m1);
    }
    prj.gro[0][0] = lo;
    prj.gro[0][1] = hi;
    prj.usembo[0] = 2;
    prj.ausg_memb[0][0] = lo;
    prj.ausg_memb[0][1] = hi;
    // Twelve rules reach into the second group of ten, so tests can see that two groups are sent
    // and the third is not.
    for (int r = 0; r < 12; ++r) {
        add_rule();
        prj.usebase[r][0] = static_cast<signed char>(r % 2);
        prj.usebase[r][10] = static_cast<signed char>((r / 2) % 2);
    }
    // Marks the whole project as changed for the PLC, so the next send writes its used parts;
    // ModWFlg at 0 says there is nothing to save.
    prj.ModUFlg = MOD_FILE_READ;
    prj.ModWFlg = 0;
}

// Runs the workbench's transfer functions against a simulated PLC and looks into the simulator's
// memory to check the result. A test calls plc() first, then fills prj and starts the operation.
// The helpers that compute addresses follow IntFlg, which is set when the block is opened, so
// before that they may point into the other layout.
class TransferPlc : public WorkbenchLinkTest {
protected:
    void TearDown() override
    {
        WorkbenchLinkTest::TearDown();
        if (!SimulatedLink::driver_built())
            return;
        // The link is closed while the simulated PLC still answers; only then is the simulator
        // stopped.
        if (OpenFlg)
            close_veltric();
        link_.stop();
    }
    // A PLC whose fuzzy block has prepared DB130 of the given size; words
    // after the header hold a pattern so that untouched words show.
    void plc(std::uint16_t words = 1600, std::uint8_t type = block_db, bool mux = false)
    {
        SimOptions o;
        o.inputs_enabled = false;
        o.mux = mux;
        type_ = type;
        o.blocks.push_back({type, 130, words});
        std::string error;
        ASSERT_TRUE(link_.start(o, error)) << error;
        // The harness points REVE_COM1 at the line; the workbench loads the
        // driver itself.
        ASSERT_EQ(link_.load(link_timeout), 0);
        ASSERT_EQ(unload_tool(), 0);
        // Blocks longer than probe_word use the floating point layout, shorter ones the integer
        // layout: 1600 words give layout 0 and 1300 give layout 1.
        const int layout = words > probe_word ? 0 : 1;
        // The fill starts after the eight header words, so the status and the prepared header stay
        // as the simulator made them.
        for (std::uint16_t w = offs[layout][offs_header] + 8; w < words; ++w)
            set_word(w, pattern);
    }
    std::uint16_t word(std::uint16_t w)
    {
        // The simulator works on the same memory while it serves the line, so each access holds
        // its lock.
        std::lock_guard<std::mutex> g(link_.sim().lock());
        PlcMemory& m = link_.sim().memory();
        return m.data_word(*m.block(type_, 130), w);
    }
    void set_word(std::uint16_t w, std::uint16_t v)
    {
        std::lock_guard<std::mutex> g(link_.sim().lock());
        PlcMemory& m = link_.sim().memory();
        m.set_data_word(*m.block(type_, 130), w, v);
    }
    // Returns count bytes from word first on, high byte first. An odd count reads one byte more
    // and cuts it off: 189 bytes take 95 words.
    std::vector<std::uint8_t> bytes(std::uint16_t first, int count)
    {
        std::vector<std::uint8_t> out;
        for (int i = 0; i < count; i += 2) {
            const std::uint16_t v = word(static_cast<std::uint16_t>(first + i / 2));
            out.push_back(static_cast<std::uint8_t>(v >> 8));
            out.push_back(static_cast<std::uint8_t>(v));
        }
        out.resize(count);
        return out;
    }
    bool untouched(std::uint16_t first, int words)
    {
        for (int i = 0; i < words; ++i)
            if (word(static_cast<std::uint16_t>(first + i)) != pattern)
                return false;
        return true;
    }
    std::uint16_t status() { return word(offs[IntFlg][offs_status]); }
    // Encodes the project as it is now, so a test must not change prj between the send and this
    // call.
    std::vector<std::uint8_t> expected_input(int k)
    {
        std::vector<std::uint8_t> r(input_record_bytes(IntFlg));
        encode_input(prj, k, IntFlg, r.data());
        return r;
    }
    std::uint16_t input_word(int k) { return offs[IntFlg][offs_input] + offs[IntFlg][offs_input_words] * k; }
    std::uint16_t output_word(int o) { return offs[IntFlg][offs_output] + offs[IntFlg][offs_output_words] * o; }
    // The rule groups have the same size in both layouts; only their start differs.
    std::uint16_t group_word(int g) { return offs[IntFlg][offs_rules] + group_words * g; }

    SimulatedLink link_;
    std::uint8_t type_ = block_db;
};

} // namespace

TEST_F(TransferPlc, PreparedBlockAsksNothingAndWritesExactlyTheUsedParts)
{
    plc();
    three_by_one("MIXER.FPL");
    system_senden_veltric();
    EXPECT_TRUE(msgs_.texts.empty()) << msgs_.texts.front();
    EXPECT_EQ(IntFlg, 0);
    EXPECT_EQ(status(), 0xFFFF);
    // A completed send clears the change marks, so the next one has nothing of the old changes to
    // repeat.
    EXPECT_EQ(prj.ModUFlg, 0u);
    for (int k = 0; k < 3; ++k) {
        std::vector<std::uint8_t> record = expected_input(k);
        // The pad byte carries no data, so only the 189 bytes before it are compared.
        record.pop_back();  // the pad byte
        EXPECT_EQ(bytes(input_word(k), input_record_bytes(0) - 1), record) << k;
    }
    EXPECT_TRUE(untouched(input_word(3), offs[0][offs_input_words]));
    EXPECT_FALSE(untouched(output_word(0), offs[0][offs_output_words]));
    EXPECT_TRUE(untouched(output_word(1), offs[0][offs_output_words]));
    // Groups 0 and 1, unused rows 12..19 included.
    std::vector<std::uint8_t> rows(2 * group_bytes);
    // Rules are stored byte for byte as in usebase, so the expected image is a plain copy of the
    // first twenty rows.
    std::memcpy(rows.data(), prj.usebase, rows.size());
    EXPECT_EQ(bytes(group_word(0), 2 * group_bytes), rows);
    EXPECT_TRUE(untouched(group_word(2), group_words));
}

TEST_F(TransferPlc, ShortNameIsPaddedAndASecondSendAsksNothing)
{
    plc();
    three_by_one("MIXER.FPL");
    system_senden_veltric();
    const std::vector<std::uint8_t> name = {'M', 'I', 'X', 'E', 'R', 0, 0, 0};
    EXPECT_EQ(bytes(offs[0][offs_header] + 3, 8), name);
    // A single changed rule is enough to start a real second send. The name on the PLC matches the
    // project's, so no question is due.
    prj.ModUFlg = mod_rule(3);
    system_senden_veltric();
    EXPECT_TRUE(msgs_.texts.empty());
    EXPECT_EQ(status(), 0xFFFF);
}

TEST_F(TransferPlc, LongNameAsksOnEveryLaterSend)
{
    plc();
    three_by_one("CONTROLLER1");
    system_senden_veltric();
    EXPECT_TRUE(msgs_.texts.empty());
    // The header has room for eight characters, so CONTROLLER1 is cut. The stored name then
    // differs from the project's and the PLC seems to hold another system.
    EXPECT_EQ(bytes(offs[0][offs_header] + 3, 8), std::vector<std::uint8_t>({'C', 'O', 'N', 'T', 'R', 'O', 'L', 'L'}));

    prj.ModUFlg = mod_input(0);
    msgs_.answers = {'N'};
    system_senden_veltric();
    ASSERT_EQ(msgs_.texts, std::vector<std::string>{diff_system});
    EXPECT_EQ(status(), 0xFFFF) << "declined: the PLC keeps running its system";
    // A declined send must keep its marks, or the change would be lost for the next attempt.
    EXPECT_EQ(prj.ModUFlg, mod_input(0));

    msgs_.answers = {'Y'};
    system_senden_veltric();
    EXPECT_EQ(msgs_.texts.size(), 2u);
    EXPECT_EQ(status(), 0xFFFF);
    EXPECT_EQ(prj.ModUFlg, 0u);
}

TEST_F(TransferPlc, AProjectTheSimulatorLoadedIsTheSameSystem)
{
    // plcsim --load SMALL.FPL leaves the block as a send of SMALL.FPL would:
    // the comparison finds it identical and a send asks nothing.
    SimOptions o;
    o.inputs_enabled = false;
    o.load = "assets/projects/SMALL.FPL";
    std::string error;
    ASSERT_TRUE(link_.start(o, error)) << error;
    ASSERT_EQ(link_.load(link_timeout), 0);
    // Loading once proves that line and driver work; the driver is then removed because the
    // workbench is to load it itself.
    ASSERT_EQ(unload_tool(), 0);
    ASSERT_EQ(read_fpl("assets/projects/SMALL.FPL"), 0);
    // The name takes part in the comparison, so the project needs the one the simulator used.
    set_name(prj.projname, sizeof prj.projname, "SMALL.FPL");
    prj.ModUFlg = MOD_FILE_READ;
    EXPECT_EQ(system_verify_veltric(), 0);
    EXPECT_EQ(msgs_.texts, std::vector<std::string>{ok_system});
    system_senden_veltric();
    // The single text is still the one from the comparison; the send has added none.
    EXPECT_EQ(msgs_.texts.size(), 1u) << msgs_.texts.back();
    EXPECT_EQ(prj.ModUFlg, 0u);
}

TEST_F(TransferPlc, NothingMarkedRewritesOnlyStatusAndHeader)
{
    plc();
    three_by_one("MIXER.FPL");
    prj.ModUFlg = 0;
    system_senden_veltric();
    EXPECT_TRUE(msgs_.texts.empty());
    EXPECT_EQ(status(), 0xFFFF);
    EXPECT_EQ(word(offs[0][offs_header]), 3);
    // Word 39 is the first after the header, so the check covers the rest of the block.
    EXPECT_TRUE(untouched(offs[0][offs_header] + 8, 1600 - 39));
}

TEST_F(TransferPlc, InvalidBlockIsNotOverwritten)
{
    plc();
    // The block looks as if a system were running, and the failed send must leave that status
    // alone.
    set_word(offs[0][offs_status], 0xFFFF);
    set_word(offs[0][offs_header] + 3, 0x4142);  // a name without its checksum
    three_by_one("MIXER.FPL");
    system_senden_veltric();
    EXPECT_EQ(msgs_.texts, std::vector<std::string>{unguel_system});
    EXPECT_EQ(status(), 0xFFFF);
    EXPECT_TRUE(untouched(input_word(0), 10));
}

TEST_F(TransferPlc, IntegerLayoutStoresOuterCornersAndSlopes)
{
    plc(1300);
    three_by_one("MIXER.FPL");
    const mbf m = {100, 200, 300, 400};
    std::memcpy(prj.eing_memb[0][0], m, sizeof m);
    system_senden_veltric();
    EXPECT_TRUE(msgs_.texts.empty());
    ASSERT_EQ(IntFlg, 1);
    EXPECT_EQ(status(), 0xFFFF);
    // A count word and two range words come before the first corner.
    const std::uint16_t first = input_word(0) + 3;
    EXPECT_EQ(word(first), 100);
    EXPECT_EQ(word(first + 1), 400);
    EXPECT_EQ(word(first + 2), 655);
    EXPECT_EQ(word(first + 3), 655);

    // Receiving rebuilds the inner corners from the slopes, so they come back slightly off, while
    // the outer ones are exact.
    ASSERT_EQ(system_empfangen_veltric(), 0);
    EXPECT_STREQ(prj.projname, "MIXER");
    EXPECT_FLOAT_EQ(prj.eing_memb[0][0][0], 100);
    EXPECT_NEAR(prj.eing_memb[0][0][1], 200.05, 0.005);
    EXPECT_NEAR(prj.eing_memb[0][0][2], 299.95, 0.005);
    EXPECT_FLOAT_EQ(prj.eing_memb[0][0][3], 400);
    // The received project is marked as changed against its file, so that it can be offered for
    // saving.
    EXPECT_EQ(prj.ModWFlg, MOD_FILE_READ);
}

TEST_F(TransferPlc, IntegerRangeRefusedOrWarned)
{
    plc(1300);
    set_word(offs[1][offs_status], 0xFFFF);
    three_by_one("MIXER.FPL");
    // A 16-bit word ends at -32768, so this limit cannot be stored and the send must stop before
    // it writes anything.
    prj.gri[1][0] = -40000;
    system_senden_veltric();
    EXPECT_EQ(msgs_.texts, std::vector<std::string>{"Data values, exceed the\npermitted integer range !"});
    EXPECT_EQ(status(), 0xFFFF);
    EXPECT_EQ(word(offs[1][offs_header] + 7), 0x5AA5);  // still the empty marker
    EXPECT_TRUE(untouched(input_word(0), 10));

    msgs_.texts.clear();
    // A range of 0 to 50 fits into words but leaves few steps, so this brings a warning instead of
    // the refusal.
    three_by_one("MIXER.FPL", 0, 50);
    system_senden_veltric();
    EXPECT_EQ(msgs_.texts,
        std::vector<std::string>{"Warning: The integer range you are  \n         working with is too small !"});
    EXPECT_EQ(status(), 0xFFFF);
}

TEST_F(TransferPlc, ReceiveRefusesBadImagesAndRepairsCorners)
{
    plc();
    three_by_one("MIXER.FPL");
    // The block is prepared but empty, so there is no system to receive yet.
    EXPECT_EQ(system_empfangen_veltric(), -1);
    EXPECT_EQ(msgs_.texts.back(), kein_system);
    system_senden_veltric();
    const fuzzy_project sent = prj;

    // A checksum that does not match its name: nothing taken.
    const std::uint16_t checksum = word(offs[0][offs_header] + 7);
    set_word(offs[0][offs_header] + 7, 0x1234);
    // The changed letter is a marker: had the refused image been taken over, the name from the PLC
    // would have replaced it.
    prj.projname[0] = 'Q';
    EXPECT_EQ(system_empfangen_veltric(), -1);
    EXPECT_EQ(msgs_.texts.back(), prs_fehler);
    EXPECT_EQ(prj.projname[0], 'Q');
    set_word(offs[0][offs_header] + 7, checksum);
    prj = sent;

    // Counts beyond the tables, with a matching checksum: refused untouched.
    set_word(offs[0][offs_header], 11);
    EXPECT_EQ(system_empfangen_veltric(), -1);
    EXPECT_EQ(msgs_.texts.back(), prs_fehler);
    EXPECT_EQ(prj.useinp, 3);
    set_word(offs[0][offs_header], 3);

    // Crossed and outlying corners of input 1, function 0.
    const float crossed[4] = {-50, 300, 100, 1200};
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t kg = float_to_kg(crossed[c]);
        std::uint8_t b[4];
        std::memcpy(b, &kg, 4);
        // The corners follow the count word and two range values of two words each, so they start
        // at word 5 and take two words apiece.
        const std::uint16_t w = input_word(1) + 5 + 2 * c;
        set_word(w, static_cast<std::uint16_t>(b[0] << 8 | b[1]));
        set_word(w + 1, static_cast<std::uint16_t>(b[2] << 8 | b[3]));
    }
    // With unsaved changes, receiving asks first, because it replaces the project in memory.
    prj.ModWFlg = 1;
    msgs_.answers = {'Y'};
    ASSERT_EQ(system_empfangen_veltric(), 0) << msgs_.texts.back();
    EXPECT_EQ(msgs_.texts.back(), sichern);
    // Clamped to 0 and 1000, with the crossed 300 and 100 meeting at 200.
    const float repaired[4] = {0, 200, 200, 1000};
    for (int c = 0; c < 4; ++c)
        EXPECT_FLOAT_EQ(prj.eing_memb[1][0][c], repaired[c]) << c;

    // A record whose function count the tables cannot hold: -2.
    set_word(output_word(0), 9);
    prj.ModWFlg = 0;
    EXPECT_EQ(system_empfangen_veltric(), -2);
    EXPECT_EQ(msgs_.texts.back(), prs_fehler);
}

TEST_F(TransferPlc, CompareNamesTheFirstDifference)
{
    plc();
    three_by_one("MIXER.FPL");
    system_senden_veltric();
    prj.ModUFlg = 0;
    EXPECT_EQ(system_verify(), 0);
    EXPECT_EQ(msgs_.texts.back(), ok_system);
    EXPECT_EQ(prj.ModUFlg, 0u);

    // Row 14 lies beyond the twelve rules in use. It still counts, because rules are sent and
    // compared as whole groups, and row 14 is in the group of rules 11 to 20.
    prj.usebase[14][1] = 1;
    EXPECT_EQ(system_verify(), -1);
    EXPECT_EQ(msgs_.texts.back(), "PLC data comparison test\nfailed!\n< Rule 11-20 >");
    // After a failed comparison the whole project is marked as changed, so the next send brings
    // the PLC up to date.
    EXPECT_EQ(prj.ModUFlg, MOD_FILE_READ);

    // Each difference is undone before the next is made, since only the first one found is named.
    prj.usebase[14][1] = -1;
    prj.gri[2][1] = 999;
    EXPECT_EQ(system_verify(), -1);
    EXPECT_EQ(msgs_.texts.back(), "PLC data comparison test\nfailed!\n< Input03 >");
    prj.gri[2][1] = 1000;
    prj.useout = 0;
    EXPECT_EQ(system_verify(), -1);
    EXPECT_EQ(msgs_.texts.back(), "PLC data comparison test\nfailed!\n< No. of outputs >");
}

// Each operation reports its share done from 0 to all of it, never back.
TEST_F(TransferPlc, SendCompareAndReceiveReportTheirProgress)
{
    plc();
    three_by_one("MIXER.FPL");
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // The order matters: comparing and receiving need the system that the first case has sent.
    const Case cases[] = {
        {"Sending", [] { system_senden_veltric(); }},
        {"Comparing", [] { system_verify_veltric(); }},
        {"Loading", [] { system_empfangen_veltric(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        msgs_.progress_calls.clear();
        c.run();
        const auto& p = msgs_.progress_calls;
        // Besides the start and the end there must be at least one report on the way.
        ASSERT_GE(p.size(), 3u);
        EXPECT_EQ(p.front().done, 0);
        EXPECT_EQ(p.back().done, p.back().total);
        for (std::size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].what, c.what);
            EXPECT_EQ(p[i].total, p.front().total);
            if (i > 0) {
                // Strictly rising, so a repeated figure fails as well.
                EXPECT_GT(p[i].done, p[i - 1].done) << i;
            }
        }
    }
    EXPECT_EQ(status(), 0xFFFF);
}

TEST_F(TransferPlc, StatusScreenShowsFreeThenTheSystem)
{
    plc();
    test_veltric();
    ASSERT_EQ(msgs_.texts.size(), 1u);
    // The value is set flush right: the shorter word free has one blank more in front than MIXER.
    EXPECT_NE(msgs_.texts[0].find("Fuzzy system:           free\nStatus Fuzzy:           STOP"), std::string::npos)
        << msgs_.texts[0];
    EXPECT_NE(msgs_.texts[0].find("PLC status:              RUN"), std::string::npos);
    EXPECT_EQ(OpenFlg, 1);

    three_by_one("MIXER.FPL");
    system_senden_veltric();
    test_veltric();
    ASSERT_EQ(msgs_.texts.size(), 2u);
    EXPECT_NE(msgs_.texts[1].find("Fuzzy system:          MIXER\nStatus Fuzzy:            RUN"), std::string::npos)
        << msgs_.texts[1];
}

TEST_F(TransferPlc, InputsAreReadInTheBlocksLayout)
{
    plc();
    three_by_one("MIXER.FPL");
    const std::uint32_t kg = float_to_kg(-2.5f);
    std::uint8_t b[4];
    std::memcpy(b, &kg, 4);
    // In the floating point layout input values start at word 2 and take two words each, so input
    // 1 is at words 4 and 5.
    set_word(4, static_cast<std::uint16_t>(b[0] << 8 | b[1]));
    set_word(5, static_cast<std::uint16_t>(b[2] << 8 | b[3]));
    float values[MAX_INPUTS] = {};
    ASSERT_EQ(input_veltric(values), 0);
    EXPECT_FLOAT_EQ(values[1], -2.5f);
}

TEST_F(TransferPlc, ThePlcsOutputsComeInTheSameReadAsTheInputs)
{
    // Both layouts go through the same steps, each with a fresh PLC: 1600 words for floating
    // point, 1300 for integer.
    for (const std::uint16_t words : {1600, 1300}) {
        SCOPED_TRACE(words);
        plc(words);
        three_by_one("MIXER.FPL", -100, 100);
        // The project has one output by default; the second is needed for the value placed below.
        prj.useout = 2;
        ASSERT_EQ(open_veltric(), 0);
        const bool kf = IntFlg;
        float values[MAX_INPUTS] = {};
        ASSERT_EQ(input_veltric(values), 0);
        // As long as the output words hold nothing, the flag tells the caller not to use plc_out.
        EXPECT_EQ(PlcOutFlg, 0) << "no output written yet";
        // Output 1 written by the block, output 0 as zero words still.
        if (kf) {
            set_word(3, 0xFFF9);   // input 1: -7
            // Ten input places come before the outputs: one word each puts output 1 at 2 + 10 + 1
            // = 13, two words each put it at 2 + 20 + 2 = 24.
            set_word(13, 0x0031);  // output 1: 49
        } else {
            const std::uint32_t in = float_to_kg(-2.5f), out = float_to_kg(12.25f);
            std::uint8_t b[4];
            std::memcpy(b, &in, 4);
            set_word(4, static_cast<std::uint16_t>(b[0] << 8 | b[1]));
            set_word(5, static_cast<std::uint16_t>(b[2] << 8 | b[3]));
            std::memcpy(b, &out, 4);
            set_word(24, static_cast<std::uint16_t>(b[0] << 8 | b[1]));
            set_word(25, static_cast<std::uint16_t>(b[2] << 8 | b[3]));
        }
        // As many dialogues as the read of one word.
        std::uint16_t one = 0;
        // The cost of reading a single word is the measure. If inputs and outputs were fetched
        // separately, the count would be higher.
        unsigned before = link_.sim().protocol().dialogues();
        ASSERT_EQ(block_readw(2, &one), 0);
        const unsigned per_read = link_.sim().protocol().dialogues() - before;
        before = link_.sim().protocol().dialogues();
        ASSERT_EQ(input_veltric(values), 0);
        EXPECT_EQ(link_.sim().protocol().dialogues() - before, per_read);
        EXPECT_EQ(PlcOutFlg, 1);
        EXPECT_FLOAT_EQ(values[1], kf ? -7.0f : -2.5f);
        EXPECT_FLOAT_EQ(plc_out[0], 0.0f);
        EXPECT_FLOAT_EQ(plc_out[1], kf ? 49.0f : 12.25f);
        // Closed and stopped inside the loop, so the second layout starts with a new simulator and
        // a newly opened block.
        close_veltric();
        link_.stop();
    }
}

TEST_F(TransferPlc, UnknownDriverDirectoryAndNoLink)
{
    plc();
    link_tool_dir = "/nonexistent/korvalin";
    three_by_one("MIXER.FPL");
    system_senden();
    EXPECT_EQ(msgs_.texts, std::vector<std::string>{"Directory of\nKORVALIN unknown!"});
    EXPECT_EQ(OpenFlg, 0);

    // CommFlg switches the link off, so receiving ends with a message. It is a global and is put
    // back for later tests.
    CommFlg = 1;
    EXPECT_EQ(system_empfangen(), -1);
    EXPECT_EQ(msgs_.texts.back(), kein_comm);
    CommFlg = 0;
}

TEST_F(TransferPlc, LineHeldByAnotherProgramIsSaidToBeInUse)
{
    plc();
    int held = -1;
    ASSERT_EQ(serial_open(std::getenv("REVE_COM1"), link_line_config(), held), 0);
    // Opening alone does not reserve the line; the claim is what makes the workbench's driver find
    // it taken.
    ASSERT_EQ(serial_claim(held), 0);
    three_by_one("MIXER.FPL");
    system_senden();
    EXPECT_EQ(msgs_.texts, std::vector<std::string>{"Selected interface\nnot available\n(in use by another program)"});
    EXPECT_EQ(OpenFlg, 0);
    serial_unclaim(held);
    serial_close(held);
    msgs_.texts.clear();
    // Once the line is released the same send must work, so the failed attempt may leave nothing
    // behind that blocks it.
    system_senden();
    EXPECT_TRUE(msgs_.texts.empty()) << msgs_.texts.front();
    EXPECT_EQ(status(), 0xFFFF);
}

TEST_F(TransferPlc, AMissingDriverNamesThePathSearched)
{
    plc();
    const std::filesystem::path base = std::filesystem::temp_directory_path() / ("no-driver-" + std::to_string(getpid()));
    // Two long directory names push the path past the width of a message line, which forces the
    // shortened form.
    const std::filesystem::path deep = base / std::string(40, 'd') / std::string(40, 'e');
    std::filesystem::create_directories(deep);
    const struct {
        std::filesystem::path dir;
        std::string line;  // the second line of the message
    } cases[] = {
        {base, (base / "REVE.ZIV").string()},
        {deep, "..." + (deep / "REVE.ZIV").string().substr((deep / "REVE.ZIV").string().size() - 73)},
    };
    for (const auto& c : cases) {
        msgs_.texts.clear();
        link_tool_dir = c.dir.string();
        EXPECT_EQ(open_veltric(), -1);
        EXPECT_EQ(msgs_.texts, std::vector<std::string>{"File not found\n" + c.line}) << c.dir;
        EXPECT_EQ(OpenFlg, 0);
        EXPECT_LE(c.line.size(), 76u);
    }
    std::filesystem::remove_all(base);
}

TEST_F(TransferPlc, ShortExtendedBlockGetsTheIntegerLayout)
{
    plc(1300, block_dx);
    // The setting has to name the same kind of block the simulator was given, or the block would
    // not be found.
    SSIM.block_type = 'X';
    three_by_one("MIXER.FPL");
    system_senden_veltric();
    EXPECT_TRUE(msgs_.texts.empty());
    EXPECT_EQ(IntFlg, 1);
    EXPECT_EQ(word(offs[1][offs_status]), 0xFFFF);
    EXPECT_EQ(word(offs[1][offs_header]), 3);
}

TEST_F(TransferPlc, MultiplexerChannelIsSelectedOnOpen)
{
    plc(1600, block_db, true);
    SSIM.channel = 5;
    // Opening alone must select the channel, before any transfer has been started.
    ASSERT_EQ(open_veltric(), 0);
    EXPECT_EQ(link_.sim().protocol().channel(), 5);
    EXPECT_EQ(IntFlg, 0);
}
