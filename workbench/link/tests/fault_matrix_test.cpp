// Every fault the simulated PLC can inject, at every character of every
// dialogue of a data-block read and write: the request ends with the fault's
// status, nothing lands past the caller's buffer, the workbench shows the
// status's text, and the next request works. The matrix runs the driver's
// engine on virtual time, so that its time-outs cost nothing and a busy
// machine cannot turn a slow answer into a missing one. A send of the fuzzy
// system broken off after its first write, through REVE.ZIV on a
// pseudo-terminal, leaves the block's status word at 0.
#include "link_harness.h"
#include "link_settings.h"
#include "link_setup.h"
#include "messages.h"
#include "plc_image.h"
#include "plc_transfer.h"
#include "project.h"
#include "scripted_messages.h"
#include "virtual_link.h"
#include "workbench_link_test.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The link's own reply time-out (link_timeout), about 2 s, is far beyond the
// time after which the PLC takes a dialogue for abandoned: the next request
// starts afresh on its side too.
constexpr std::uint8_t fuzzy_db = 130;
constexpr std::uint16_t first_word = 40;

struct FaultKind {
    const char* name;
    Fault::Kind kind;
    int value;
    std::uint16_t status;  // what the request ends with when the fault strikes
    const char* text;      // what the workbench then shows
};

const char* const timeout_text = "Timeout fault\ncheck interface";

const FaultKind kinds[] = {
    {"silent", Fault::silent, 0, 65535, timeout_text},
    {"nak", Fault::nak, 0, 802, "PLC responded with NAK"},
    {"junk", Fault::junk, 0, 65530, "Undefined character\nfrom the PLC"},
    {"code14", Fault::code, 0x14, 788, "Block not available"},
    // A NAK and a DLE as the closing code.
    {"code15", Fault::code, 0x15, 789, "USART fault\non the PLC side"},
    {"code10", Fault::code, 0x10, 0, nullptr},
    {"code01", Fault::code, 0x01, 769, "DMA interface\nin the PLC unknown"},
    // Well inside the time-out, and later than the link waits.
    {"slow20", Fault::slow, 20, 0, nullptr},
    {"slow3000", Fault::slow, 3000, 65535, timeout_text},
};

enum class Op { read, write };

struct Outcome {
    bool struck = false;
    unsigned dialogue = 0;  // where the fault struck
    std::uint16_t status = 0;
};

class FaultMatrix : public ::testing::TestWithParam<std::tuple<Op, int>> {
protected:
    void SetUp() override { set_core_messages(&msgs_); }
    void TearDown() override { set_core_messages(nullptr); }

    // One request with the fault from character at of dialogue d on, on a
    // freshly set-up driver.
    Outcome run(Op op, const FaultKind& k, unsigned d, unsigned at)
    {
        SCOPED_TRACE(testing::Message() << k.name << " in dialogue " << d << " at character " << at);
        Outcome out;
        VirtualLink link;
        SimOptions o;
        o.inputs_enabled = false;
        Fault f;
        f.kind = k.kind;
        f.value = k.value;
        f.at = at;
        f.dialogue = d;
        o.faults = {f};
        std::string error;
        EXPECT_TRUE(link.start(o, error)) << error;
        EXPECT_EQ(link.load(link_timeout), 0);

        // DLE, ETX and a doubled DLE among the data; guard bytes behind.
        std::uint8_t buf[8 + 8];
        const std::uint8_t data[8] = {0x10, 0x03, 0x10, 0x10, 0x55, 0x00, 0x02, 0x10};
        std::memset(buf, 0xEE, sizeof buf);
        std::uint16_t words = 4;
        if (op == Op::read) {
            {
                std::lock_guard<std::mutex> g(link.sim().lock());
                PlcMemory& m = link.sim().memory();
                for (int w = 0; w < 4; ++w)
                    m.set_data_word(*m.block(block_db, fuzzy_db), std::uint16_t(first_word + w),
                                    std::uint16_t(data[2 * w] << 8 | data[2 * w + 1]));
            }
            out.status = db_read(fuzzy_db, first_word, &words, buf);
        } else {
            std::memcpy(buf, data, sizeof data);
            out.status = db_write(fuzzy_db, first_word, &words, buf);
        }
        {
            std::lock_guard<std::mutex> g(link.sim().lock());
            const Fault& spent = link.sim().protocol().faults().front();
            out.struck = spent.spent;
            out.dialogue = spent.struck_in;
        }
        EXPECT_EQ(out.status, out.struck ? k.status : 0);
        for (std::size_t i = 8; i < sizeof buf; ++i)
            EXPECT_EQ(buf[i], 0xEE) << "guard byte " << i - 8;
        if (out.status == 0) {
            if (op == Op::read) {
                EXPECT_EQ(0, std::memcmp(buf, data, 8));
            }
            std::lock_guard<std::mutex> g(link.sim().lock());
            PlcMemory& m = link.sim().memory();
            for (int w = 0; w < 4; ++w)
                EXPECT_EQ(m.data_word(*m.block(block_db, fuzzy_db), std::uint16_t(first_word + w)),
                          std::uint16_t(data[2 * w] << 8 | data[2 * w + 1]));
        } else {
            msgs_.texts.clear();
            error_veltric(out.status);
            EXPECT_EQ(msgs_.texts, std::vector<std::string>{k.text});
        }
        // The fault is spent: the next request, issued at once, works.
        std::uint16_t v = 0;
        EXPECT_EQ(db_readw(fuzzy_db, 0, &v), 0);
        EXPECT_EQ(link.sim().violations(), 0u);
        link.stop();
        return out;
    }

    ScriptedMessages msgs_;
};

// A fresh driver reads the system parameters, then the block information,
// then reads or writes the words.
constexpr unsigned dialogues = 3;

TEST_P(FaultMatrix, EveryCharacterOfEveryDialogue)
{
    const auto [op, kind] = GetParam();
    const FaultKind& k = kinds[kind];
    for (unsigned d = 1; d <= dialogues; ++d) {
        unsigned at = 0;
        for (;; ++at) {
            const Outcome o = run(op, k, d, at);
            if (HasFatalFailure() || !o.struck || o.dialogue != d)
                break;
        }
        // Every dialogue is long enough for every fault to strike in it.
        EXPECT_GT(at, 3u) << k.name << " in dialogue " << d;
    }
}

INSTANTIATE_TEST_SUITE_P(Link, FaultMatrix,
                         testing::Combine(testing::Values(Op::read, Op::write),
                                          testing::Range(0, int(std::size(kinds)))),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Op::read ? "read_" : "write_")
                                 + kinds[std::get<1>(info.param)].name;
                         });

// ---- a send broken off ----

// Silence and a NAK from the PLC; each kind a test of its own, since every
// silent dialogue costs the link's whole time-out.
class BrokenSend : public WorkbenchLinkTest, public testing::WithParamInterface<int> {
protected:
    static void small_project()
    {
        prj = fuzzy_project{};
        define_project("MIXER.FPL", 1, 1);
        prj.gri[0][0] = 0;
        prj.gri[0][1] = 100;
        prj.usembi[0] = 1;
        prj.gro[0][0] = 0;
        prj.gro[0][1] = 100;
        prj.usembo[0] = 1;
        add_rule();
        prj.ModUFlg = MOD_FILE_READ;
        prj.ModWFlg = 0;
    }

    // Sends with the fault from dialogue d on; the status word read back
    // afterwards through the link, or -1 when the fault never struck.
    int send(const FaultKind& k, unsigned d, std::uint16_t& status_word)
    {
        SimulatedLink link;
        SimOptions o;
        o.inputs_enabled = false;
        Fault f;
        f.kind = k.kind;
        f.dialogue = d;
        o.faults = {f};
        std::string error;
        EXPECT_TRUE(link.start(o, error)) << error;
        EXPECT_EQ(link.load(link_timeout), 0);
        EXPECT_EQ(unload_tool(), 0);  // the workbench loads it itself
        {
            std::lock_guard<std::mutex> g(link.sim().lock());
            PlcMemory& m = link.sim().memory();
            m.set_data_word(*m.block(block_db, fuzzy_db), offs[0][offs_status], 0x5555);
        }
        small_project();
        msgs_.texts.clear();
        system_senden_veltric();
        bool struck;
        {
            std::lock_guard<std::mutex> g(link.sim().lock());
            struck = link.sim().protocol().faults().front().spent;
        }
        if (struck) {
            EXPECT_EQ(msgs_.texts, std::vector<std::string>{k.text});
            EXPECT_NE(prj.ModUFlg, 0u) << "a broken send still marks the project unsent";
        }
        // Read back past the link, where an unspent fault would strike.
        {
            std::lock_guard<std::mutex> g(link.sim().lock());
            PlcMemory& m = link.sim().memory();
            status_word = m.data_word(*m.block(block_db, fuzzy_db), offs[0][offs_status]);
        }
        std::uint16_t v = 0;
        if (struck) {
            EXPECT_EQ(db_readw(fuzzy_db, 0, &v), 0) << "the next request";
        }
        EXPECT_EQ(link.sim().violations(), 0u);
        close_veltric();
        link.stop();
        return struck ? 1 : -1;
    }

};

TEST_P(BrokenSend, StatusWordStaysZeroAfterTheFirstWrite)
{
    const FaultKind& k = kinds[GetParam()];
    bool written = false;
    // From the send's own layout probe on: opening the link probes first
    // (system parameters, block information, probe word) and says nothing.
    unsigned d = 4;
    for (;; ++d) {
        SCOPED_TRACE(testing::Message() << k.name << " from dialogue " << d);
        std::uint16_t word = 0;
        const int r = send(k, d, word);
        if (r < 0) {
            EXPECT_EQ(word, 0xFFFF) << "a complete send";
            break;
        }
        // Until the first write the word keeps what it held.
        if (word == 0)
            written = true;
        else
            EXPECT_FALSE(written) << "status word " << word << " after the first write";
        EXPECT_TRUE(word == 0 || word == 0x5555) << word;
        if (HasFailure() || d > 40)
            break;
    }
    EXPECT_TRUE(written);
    EXPECT_GT(d, 14u);
}

INSTANTIATE_TEST_SUITE_P(Link, BrokenSend, testing::Values(0, 1),
                         [](const auto& info) { return std::string(kinds[info.param].name); });

} // namespace
