// Plays the PLC side of every transcript over a pseudo-terminal against the
// real REVE.ZIV, loaded by the link library, and checks every byte it sends.
#include "link_call.h"
#include "link_library.h"
#include "pty_pair.h"
#include "transcript.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Bytes kept behind the caller's part of the buffer; one that no longer holds guard_byte after the
// call shows a write past the end.
constexpr std::size_t guard_size = 16;
constexpr std::uint8_t guard_byte = 0xEE;

// What a call gave back. run_request fills only the fields that its call has a result for; the
// rest keep these defaults.
struct Outcome {
    std::uint16_t status = 0;
    std::uint16_t words = 0;
    std::uint16_t length = 0;
    std::vector<std::uint8_t> data;
    int value = 0;
    std::string text;
    bool guard_intact = true;
};

// Base 0 lets the prefix decide: 0x10 is 16, 10 is ten and 010 is octal 8.
int number(const std::string& s)
{
    return static_cast<int>(std::stol(s, nullptr, 0));
}

// Bad digits are reported as a test failure, but the call goes on with the bytes read up to there.
std::vector<std::uint8_t> hex(const std::string& s)
{
    bool ok = false;
    auto b = parse_hex_run(s, ok);
    EXPECT_TRUE(ok) << "bad hex " << s;
    return b;
}

// Runs one library call as the transcript's request line names it.
Outcome run_request(const std::vector<std::string>& r)
{
    Outcome out;
    const std::string& call = r[0];
    std::vector<std::uint8_t> buf(512 + guard_size, guard_byte);
    // A position that is missing, or taken by a key=value word, counts as 0.
    auto arg = [&](std::size_t i) {
        return i < r.size() && r[i].find('=') == std::string::npos ? number(r[i]) : 0;
    };
    const auto block = static_cast<std::uint8_t>(arg(1));
    const auto first = static_cast<std::uint16_t>(arg(2));
    std::size_t used = 0;
    if (call == "db_read" || call == "dx_read") {
        std::uint16_t words = static_cast<std::uint16_t>(arg(3));
        used = words * 2u;
        // Puts the guard straight behind the bytes asked for: 3 words give used = 6 and a buffer
        // of 22 bytes. Whether this shrinks or grows the buffer, all of it still holds guard_byte.
        buf.resize(used + guard_size, guard_byte);
        out.status = call == "db_read" ? db_read(block, first, &words, buf.data())
                                       : dx_read(block, first, &words, buf.data());
        // words goes in as the count wanted and is read again after the call, so the data kept
        // below follows the count the call left there.
        out.words = words;
        out.data.assign(buf.begin(), buf.begin() + words * 2);
    } else if (call == "db_write" || call == "dx_write") {
        const auto data = hex(r.at(3));
        // The count is in words of two bytes, so "01020304" makes 2.
        std::uint16_t words = static_cast<std::uint16_t>(data.size() / 2);
        out.status = call == "db_write" ? db_write(block, first, &words, data.data())
                                        : dx_write(block, first, &words, data.data());
        out.words = words;
    } else if (call == "db_readw" || call == "dx_readw") {
        std::uint16_t v = 0;
        out.status = call == "db_readw" ? db_readw(block, first, &v) : dx_readw(block, first, &v);
        // Values are compared as signed: 0xFFFF is expected as -1 in a transcript.
        out.value = static_cast<std::int16_t>(v);
    } else if (call == "db_writew" || call == "dx_writew") {
        std::uint16_t v = static_cast<std::uint16_t>(arg(3));
        out.status = call == "db_writew" ? db_writew(block, first, &v) : dx_writew(block, first, &v);
        out.value = static_cast<std::int16_t>(v);
    } else if (call == "ag_info") {
        used = 24;
        out.status = ag_info(reinterpret_cast<char*>(buf.data()));
        // Bounded by the 24 bytes of the field, as the text need not end in a null.
        out.text.assign(reinterpret_cast<char*>(buf.data()), strnlen(reinterpret_cast<char*>(buf.data()), 24));
    } else if (call == "ag_zustand") {
        used = 3;
        out.status = ag_zustand(buf.data());
        out.data.assign(buf.begin(), buf.begin() + 3);
    } else if (call == "init_pg_mux") {
        out.status = init_pg_mux(static_cast<std::uint8_t>(arg(1)));
    } else if (call == "raw") {
        // par_block outlives the request. Only the fields set here start afresh; block_type,
        // block_no, start and length keep what they held unless the request names them.
        par_block.status_ptr = par_block_status_ptr;
        par_block.function = static_cast<std::uint8_t>(arg(1));
        par_block.area = 0;
        // A variable list stays where INIT_STEU was told it is.
        static std::uint8_t list_area[512];
        // buf is gone when this function returns, so a list that later requests read has to live
        // in the static area. The data key below copies to whichever of the two is chosen.
        par_block.buffer = par_block.function == 21 ? list_area : buf.data();
        for (std::size_t i = 2; i < r.size(); ++i) {
            const auto eq = r[i].find('=');
            const std::string k = r[i].substr(0, eq), v = r[i].substr(eq + 1);
            if (k == "area")
                par_block.area = static_cast<std::uint8_t>(v[0]);
            else if (k == "type")
                par_block.block_type = static_cast<std::uint8_t>(number(v));
            else if (k == "block")
                par_block.block_no = static_cast<std::uint8_t>(number(v));
            else if (k == "start")
                par_block.start = static_cast<std::uint16_t>(number(v));
            else if (k == "length")
                par_block.length = static_cast<std::uint16_t>(number(v));
            else if (k == "data") {
                const auto d = hex(v);
                std::copy(d.begin(), d.end(), par_block.buffer);
            }
        }
        // Where length counts the bytes the driver may store.
        const int f = par_block.function;
        // 0 switches the guard check off. Function 5 with no area and length 24 gives used = 24,
        // so every byte of buf from 24 on must still be guard_byte.
        used = (f == 5 || f == 6 || f == 7 || f == 9 || f == 13) && par_block.area == 0 ? par_block.length : 0;
        call_driver();
        // The results are picked up only after this wait, since the driver may still be working on
        // the block and the buffer before it.
        out.status = wait_for_driver();
        out.length = par_block.length;
        out.data.assign(buf.begin(), buf.begin() + 512);
    } else {
        ADD_FAILURE() << "unknown call " << call;
    }
    if (used)
        out.guard_intact = std::all_of(buf.begin() + used, buf.end(), [](std::uint8_t b) { return b == guard_byte; });
    return out;
}

// Gives upper-case digits without blanks, and the comparison is of text, so a transcript has to
// write its expected data the same way.
std::string hex_text(const std::vector<std::uint8_t>& b)
{
    std::ostringstream s;
    for (auto c : b) {
        char h[3];
        std::snprintf(h, sizeof h, "%02X", c);
        s << h;
    }
    return s.str();
}

void play_group(int master, const std::string& file, const TranscriptGroup& g)
{
    // The call does not return until the driver has its answer, so it runs on a second thread
    // while this one plays the PLC.
    auto request = std::async(std::launch::async, run_request, g.request);
    const std::string played = play_plc_side(master, g);
    // The result is collected before the first assertion, so the request has ended before this
    // function can return early.
    const Outcome out = request.get();
    ASSERT_EQ(played, "") << file;
    const auto& e = g.expect;
    const std::string where = file + ":" + std::to_string(g.lineno);
    // Only the results a group names are compared; at() is reached just for keys that count()
    // found.
    if (e.count("status")) {
        EXPECT_EQ(out.status, number(e.at("status"))) << where;
    }
    if (e.count("words")) {
        EXPECT_EQ(out.words, number(e.at("words"))) << where;
    }
    if (e.count("length")) {
        EXPECT_EQ(out.length, number(e.at("length"))) << where;
    }
    if (e.count("data")) {
        // The expected data is a prefix: "0102" checks the first two bytes and leaves the rest of
        // out.data open.
        EXPECT_EQ(hex_text(out.data).substr(0, e.at("data").size()), e.at("data")) << where;
    }
    if (e.count("value")) {
        EXPECT_EQ(out.value, number(e.at("value"))) << where;
    }
    if (e.count("text")) {
        EXPECT_EQ(out.text, e.at("text")) << where;
    }
    EXPECT_TRUE(out.guard_intact) << where << ": the driver wrote past the caller's buffer";
}

// The path is relative, so the tests have to run from the directory above toolbox. The names are
// sorted because directory_iterator promises no order.
std::vector<std::string> transcript_files()
{
    std::vector<std::string> files;
    for (const auto& f : fs::directory_iterator("toolbox/tests/transcripts")) {
        if (f.path().extension() == ".txt")
            files.push_back(f.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class TranscriptTest : public ::testing::TestWithParam<std::string> {};

// The device name and the time-out are in place before the load. All groups of a file then run on
// that one load in file order, so a later request meets the state that the earlier ones left.
TEST_P(TranscriptTest, DriverSpeaksItByteForByte)
{
    const Transcript t = read_transcript(GetParam());
    ASSERT_EQ(t.error, "");
    PtyPair pty;
    ASSERT_EQ(pty.open(), 0);
    setenv("REVE_COM1", pty.slave_path().c_str(), 1);
    const auto timeout = t.setup.find("timeout");
    // timeout_var is global: a transcript without its own time-out gets 36, and the end of the
    // test puts 36 back for the tests that follow.
    timeout_var = static_cast<std::uint16_t>(timeout == t.setup.end() ? 36 : number(timeout->second));
    toolint_nr = 104;
    ASSERT_EQ(load_tool_from(std::getenv("KORV_BIN"), 1), 0);
    for (const auto& g : t.groups) {
        play_group(pty.master(), GetParam(), g);
        // A fatal failure inside play_group only leaves that function. The loop has to stop here,
        // because after a mismatch the bytes of the next group would no longer line up; the unload
        // below still runs.
        if (HasFatalFailure())
            break;
    }
    EXPECT_EQ(unload_tool(), 0);
    timeout_var = 36;
}

INSTANTIATE_TEST_SUITE_P(Transcripts, TranscriptTest, ::testing::ValuesIn(transcript_files()),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "read-db.txt" becomes
        // read_db. File names that differ only in other characters would clash.
        std::string name = fs::path(info.param).stem().string();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// Needs no driver, so a mistake in a transcript's format shows up here apart from any fault on the
// line.
TEST(TranscriptFormat, EveryFileReads)
{
    for (const auto& f : transcript_files()) {
        const Transcript t = read_transcript(f);
        EXPECT_EQ(t.error, "") << f;
        for (const auto& g : t.groups)
            EXPECT_TRUE(g.expect.count("status")) << f << ":" << g.lineno << " has no expected status";
    }
}

} // namespace
