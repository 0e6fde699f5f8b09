// The engine on its own, over a pseudo-terminal with a line that records
// breaks and drains: entry checks, busy answer, set-up and release of the
// line and thread, time-out, pacing, multiplexer break, ring flag.
#include "driver.h"
#include "driver_probe.h"
#include "line_config.h"
#include "line_wake.h"
#include "pty_pair.h"
#include "serial_line.h"
#include "test_bound.h"
#include "transcript.h"

#include <chrono>
#include <random>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Keeps what a RecordingLine was asked to do, in order. The line calls come from the driver's
// thread while the test looks on from its own, so both lists are touched only under the mutex and
// handed out as copies.
struct Recorder {
    std::mutex m;
    std::vector<std::string> events;  // "w XX", "drain", "sent", "flush", "break on", "break off"
    // Kept apart from events so that set-up, which raises the modem lines, leaves events empty,
    // and so that the order of line drop and close can be compared as a whole.
    std::vector<std::string> modem;   // "DTR 1 RTS 0", ..., "close"
    void add(std::string e)
    {
        std::lock_guard l(m);
        events.push_back(std::move(e));
    }
    void add_modem(std::string e)
    {
        std::lock_guard l(m);
        modem.push_back(std::move(e));
    }
    std::vector<std::string> copy()
    {
        std::lock_guard l(m);
        return events;
    }
    std::vector<std::string> copy_modem()
    {
        std::lock_guard l(m);
        return modem;
    }
};

// A DriverLine on the slave side of the pseudo-terminal that notes calls in a Recorder before
// carrying them out. It owns the descriptor and closes it when destroyed, but only refers to the
// Recorder, which must outlive it.
class RecordingLine : public DriverLine {
public:
    RecordingLine(int fd, Recorder& r) : fd_(fd), rec_(r) {}
    ~RecordingLine() override
    {
        rec_.add_modem("close");
        serial_close(fd_);
    }
    std::size_t read(std::uint8_t* buf, std::size_t n) override
    {
        std::size_t got = 0;
        serial_read(fd_, buf, n, got);
        return got;
    }
    // The event is added before the character goes out, so once the test has read a character from
    // the master its event is already in the list.
    void write(std::uint8_t c) override
    {
        char e[8];
        std::snprintf(e, sizeof e, "w %02X", c);
        rec_.add(e);
        serial_write(fd_, &c, 1, 1000);
    }
    // Nothing to do here: write() passes each character on at once instead of queueing it, which
    // keeps the recorded order of characters, drains and breaks equal to the order of the calls.
    void send_queued() override {}
    std::size_t pending() override { return serial_pending(fd_); }
    // Translates the seam's bits into those of DriverLine; the result is 0 when neither the line
    // nor a wake-up ended the wait.
    unsigned wait(int ms) override
    {
        const unsigned s = serial_wait(fd_, ms, wake_);
        return ((s & wait_line) ? line_ready : 0u) | ((s & wait_wake) ? wake_ready : 0u);
    }
    void wake() override { wake_.wake(); }
    void drain() override
    {
        rec_.add("drain");
        serial_drain(fd_, 1000);
    }
    void wait_sent() override
    {
        rec_.add("sent");
        serial_wait_sent(fd_, 1000);
    }
    // Only recorded, not passed to the device, so a test has to look for a break in the events and
    // not on the master.
    void set_break(bool on) override { rec_.add(on ? "break on" : "break off"); }
    void flush_input() override
    {
        rec_.add("flush");
        serial_flush_input(fd_);
    }
    void set_modem_lines(bool dtr, bool rts) override
    {
        rec_.add_modem(std::string("DTR ") + (dtr ? "1" : "0") + " RTS " + (rts ? "1" : "0"));
    }
    bool hung_up() override { return serial_hung_up(fd_); }

private:
    int fd_;
    LineWake wake_;
    Recorder& rec_;
};

// The count includes "." and "..", and for /proc/self/fd also the descriptor opendir holds
// meanwhile. Those extras are the same in every call, so only differences between two counts mean
// anything. A directory that can't be opened counts as 0.
int count_entries(const char* dir)
{
    int n = 0;
    if (DIR* d = opendir(dir)) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(pty.open(), 0);
        // Only index 0 has a line. The slave is opened anew on each call, so once a test has
        // closed the pseudo-terminal a later open fails and the driver gets no line.
        driver = std::make_unique<Driver>(
            [this](int index) -> std::unique_ptr<DriverLine> {
                int fd = -1;
                if (index != 0 || serial_open(pty.slave_path(), link_line_config(), fd) != 0)
                    return nullptr;
                return std::make_unique<RecordingLine>(fd, rec);
            },
            header);
    }

    // Starts the request and blocks until it ends. The block holds its own status word, so it has
    // to stay in place until then. A test that must act as the PLC meanwhile calls entry() itself
    // and wait() afterwards.
    std::uint16_t call(par_block_t& b)
    {
        b.status_ptr = &b.status;
        driver->entry(&b);
        return wait(b.status);
    }
    // The request's final status; fails the test when it does not end
    // within many of its time-outs.
    static std::uint16_t wait(std::uint16_t& status)
    {
        // The driver's thread writes this plain 16-bit field, so it is read through an atomic_ref.
        const auto ended = [&] { return std::atomic_ref<std::uint16_t>(status).load() != st_running; };
        // EXPECT, because ASSERT can't be used in a function that returns a value. After the 30 s
        // the status returned is still st_running.
        EXPECT_TRUE(korv::wait_until(ended, 30s)) << "the request never ended";
        return std::atomic_ref<std::uint16_t>(status).load();
    }
    // Set-up takes the line's index in start and the reply time-out in length. With ticks of 55 ms
    // the default 3 come to 165 ms, short enough for tests that wait for the time-out; those that
    // play a dialogue ask for 36, about 2 s.
    std::uint16_t init(std::uint16_t index = 0, std::uint16_t ticks = 3)
    {
        par_block_t b = {};
        b.function = 3;
        b.start = index;
        b.length = ticks;
        b.status_ptr = &b.status;
        driver->entry(&b);
        return b.status;  // complete on return
    }
    std::uint16_t deinit()
    {
        par_block_t b = {};
        b.function = 4;
        b.status_ptr = &b.status;
        driver->entry(&b);
        return b.status;
    }
    // Returns an empty string when the dialogue went as written, otherwise the reason as text, so
    // that comparing with "" prints it. A transcript that can't be read is reported in the same
    // way.
    std::string play(const std::string& file, std::size_t group)
    {
        const Transcript t = read_transcript(file);
        if (!t.error.empty())
            return t.error;
        return play_plc_side(pty.master(), t.groups.at(group));
    }

    PtyPair pty;
    Recorder rec;
    unsigned char header[tool_header_size] = {};
    // Declared last and so destroyed first: the driver and its line still use the recorder and the
    // header while they are taken down.
    std::unique_ptr<Driver> driver;
};

TEST_F(DriverTest, RefusedFunctionCodes)
{
    par_block_t b = {};
    b.function = 7;
    EXPECT_EQ(call(b), st_no_interface) << "a request before the line is set up";
    ASSERT_EQ(init(), 0);
    for (int f : {0, 1, 2, 26, 200}) {
        b = {};
        b.function = static_cast<std::uint8_t>(f);
        EXPECT_EQ(call(b), st_bad_function) << f;
    }
    b = {};
    b.function = 16;
    b.area = 'D';
    EXPECT_EQ(call(b), st_bad_function) << "an area on a request that has none";
    // The refusals came before a single character, drain or flush reached the line.
    EXPECT_TRUE(rec.copy().empty());
    EXPECT_EQ(deinit(), 0);
}

TEST_F(DriverTest, InitLeavesExactlyOneThreadAndLine)
{
    // Counted before the first set-up, because the fixture's pseudo-terminal already holds
    // descriptors of its own.
    const int fds = count_entries("/proc/self/fd");
    const int threads = count_entries("/proc/self/task");
    EXPECT_EQ(init(2), st_no_interface);
    EXPECT_EQ(init(9), st_no_interface);
    EXPECT_EQ(count_entries("/proc/self/fd"), fds);
    EXPECT_EQ(count_entries("/proc/self/task"), threads);
    ASSERT_EQ(init(), 0);
    // A second set-up without a release between them has to replace the line and thread, not add
    // to them.
    ASSERT_EQ(init(), 0);
    // the line and the thread's wake-up descriptor
    EXPECT_EQ(count_entries("/proc/self/fd"), fds + 2);
    EXPECT_EQ(count_entries("/proc/self/task"), threads + 1);
    EXPECT_EQ(deinit(), 0);
    EXPECT_EQ(count_entries("/proc/self/fd"), fds);
    EXPECT_EQ(count_entries("/proc/self/task"), threads);
}

TEST_F(DriverTest, SecondEntryWhileBusyGets2048)
{
    ASSERT_EQ(init(0, 36), 0);
    std::uint8_t data[2] = {};
    par_block_t first = {};
    first.function = 7;
    first.start = 0x1234;
    first.length = 2;
    first.buffer = data;
    first.status_ptr = &first.status;
    driver->entry(&first);
    EXPECT_EQ(std::atomic_ref<std::uint16_t>(first.status).load(), st_running);

    par_block_t second = {};
    // A code that is accepted when the driver is free, so the refusal can only come from the
    // request under way.
    second.function = 17;
    second.status_ptr = &second.status;
    driver->entry(&second);
    EXPECT_EQ(second.status, st_busy);
    EXPECT_EQ(std::atomic_ref<std::uint16_t>(first.status).load(), st_running);

    // Only now does the PLC side answer. What the driver has sent so far waits in the
    // pseudo-terminal, and the first request ends with its data as if the second had never been
    // made.
    EXPECT_EQ(play("toolbox/tests/transcripts/read_adr_absolute.txt", 0), "");
    EXPECT_EQ(wait(first.status), 0);
    EXPECT_EQ(data[0], 0xAB);
    EXPECT_EQ(data[1], 0xCD);
    EXPECT_EQ(second.status, st_busy);
    EXPECT_EQ(deinit(), 0);
}

TEST_F(DriverTest, SilenceTimesOutAfterTheTicks)
{
    ASSERT_EQ(init(0, 3), 0);
    par_block_t b = {};
    std::uint8_t data[2];
    b.function = 7;
    b.length = 2;
    b.buffer = data;
    const auto t0 = std::chrono::steady_clock::now();
    // Nobody plays the PLC here, so the time-out alone ends the request. Three ticks are 165 ms,
    // which leaves the 100 ms below some margin.
    EXPECT_EQ(call(b), st_timeout);
    // never before the ticks have passed (no upper bound: the machine may be busy)
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 100ms);
    EXPECT_EQ(deinit(), 0);
}

TEST_F(DriverTest, LineHangingUpDuringARequestTimesOutWithoutSpinning)
{
    ASSERT_EQ(init(0, 5), 0);
    rusage before, after;
    getrusage(RUSAGE_SELF, &before);
    const auto t0 = std::chrono::steady_clock::now();
    par_block_t b = {};
    std::uint8_t data[2];
    b.function = 7;
    b.length = 2;
    b.buffer = data;
    b.status_ptr = &b.status;
    driver->entry(&b);
    pty.close();
    EXPECT_EQ(wait(b.status), st_timeout);
    getrusage(RUSAGE_SELF, &after);
    const auto wall = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    // User and system time of the whole process in microseconds. The microsecond parts may differ
    // by a negative amount: from 1.9 s to 2.1 s gives 1000000 - 800000 = 200000.
    const auto cpu = (after.ru_utime.tv_sec - before.ru_utime.tv_sec + after.ru_stime.tv_sec - before.ru_stime.tv_sec)
            * 1000000L
        + (after.ru_utime.tv_usec - before.ru_utime.tv_usec) + (after.ru_stime.tv_usec - before.ru_stime.tv_usec);
    // A spinning thread would use close to the whole wall time, one asleep in wait() next to none;
    // half separates the two without depending on the machine's speed.
    EXPECT_LT(cpu, wall.count() / 2) << "the driver's thread spun on the dead line";
    // The next request opens the line again, and finds it gone.
    EXPECT_EQ(call(b), st_no_interface);
    EXPECT_EQ(deinit(), 0);
}

TEST_F(DriverTest, ModemLinesRaisedAtInitAndDroppedBeforeTheLineCloses)
{
    ASSERT_EQ(init(), 0);
    EXPECT_EQ(rec.copy_modem(), std::vector<std::string>{"DTR 1 RTS 0"});
    EXPECT_EQ(deinit(), 0);
    EXPECT_EQ(rec.copy_modem(), (std::vector<std::string>{"DTR 1 RTS 0", "DTR 0 RTS 0", "close"}));
}

TEST_F(DriverTest, MultiplexerBreakThenChannel)
{
    ASSERT_EQ(init(0, 36), 0);
    par_block_t b = {};
    b.function = 15;
    // Channel 5 leaves as 5 | 0x80, the "w 85" expected below, while the echo is compared with the
    // plain 5.
    b.start = 5;
    b.status_ptr = &b.status;
    driver->entry(&b);
    EXPECT_EQ(play("toolbox/tests/transcripts/mux.txt", 1), "");
    EXPECT_EQ(wait(b.status), 0);
    // The echo may come before the driver looks for the channel byte to have
    // left; nothing else follows it.
    auto events = rec.copy();
    if (events.size() == 5 && events.back() == "sent")
        events.pop_back();
    EXPECT_EQ(events, (std::vector<std::string>{"drain", "break on", "break off", "w 85"}));
    EXPECT_EQ(deinit(), 0);
}

TEST_F(DriverTest, PacingAfterEvery256Positions)
{
    ASSERT_EQ(init(0, 36), 0);
    // 0x55 is not DLE, so no byte is doubled and every data position gives exactly one "w 55"
    // event.
    std::vector<std::uint8_t> data(300, 0x55);
    par_block_t b = {};
    b.function = 8;  // an absolute write is not split into chunks
    b.start = 0x4000;
    b.length = 300;
    b.buffer = data.data();
    b.status_ptr = &b.status;
    driver->entry(&b);
    TranscriptGroup g;
    // '>' marks bytes the driver is expected to send, '<' bytes the PLC side answers with.
    auto bytes = [&](char kind, std::vector<std::uint8_t> v) { g.lines.push_back({kind, std::move(v), 0, 0}); };
    bytes('>', {0x02});
    bytes('<', {0x10, 0x06});
    // function byte, start address (no end address for a write), data, DLE EOT
    std::vector<std::uint8_t> sent(3 + data.size() + 2);
    sent[0] = 0x03;
    sent[1] = 0x40;
    sent[2] = 0x00;
    std::copy(data.begin(), data.end(), sent.begin() + 3);
    sent[sent.size() - 2] = DLE;
    sent[sent.size() - 1] = EOT;
    bytes('>', sent);
    bytes('<', {0x10, 0x06, 0x02});
    bytes('>', {0x10, 0x06});
    bytes('<', {0x12, 0x10, 0x04});
    bytes('>', {0x10, 0x06});
    EXPECT_EQ(play_plc_side(pty.master(), g), "");
    EXPECT_EQ(wait(b.status), 0);
    const auto ev = rec.copy();
    // 256 data bytes, the pause after the line has drained, the other 44.
    const auto first = std::find(ev.begin(), ev.end(), "w 55");
    // 256 data bytes, one drain and 44 data bytes make 301 events. Asking for more than that keeps
    // the indexing below inside the list.
    ASSERT_GT(ev.end() - first, 301);
    EXPECT_EQ(std::count(first, first + 256, "w 55"), 256);
    EXPECT_EQ(first[256], "drain");
    EXPECT_EQ(std::count(first + 257, first + 301, "w 55"), 44);
    EXPECT_EQ(deinit(), 0);
}

TEST_F(DriverTest, RingFlagSetByNakWhileIdle)
{
    ASSERT_EQ(init(0, 36), 0);
    std::uint16_t flag = 0;
    par_block_t b = {};
    b.function = 19;
    // For this request buffer is the address of the flag word, not of data. The driver keeps it
    // after the request has ended, so flag has to live until the registration is withdrawn below.
    b.buffer = reinterpret_cast<std::uint8_t*>(&flag);
    EXPECT_EQ(call(b), 0);
    // The 0x41 in front checks that an idle driver passes over other characters and still sees the
    // NAK behind them.
    const std::uint8_t junk_then_nak[] = {0x41, 0x15};
    ASSERT_EQ(serial_write(pty.master(), junk_then_nak, 2, 1000), 0);
    EXPECT_TRUE(korv::wait_until([&] { return std::atomic_ref<std::uint16_t>(flag).load() != 0; }, 30s))
        << "the NAK never reached the driver";
    EXPECT_EQ(std::atomic_ref<std::uint16_t>(flag).load(), 1);
    EXPECT_EQ(DriverProbe::timeout_ticks(*driver), 180) << "a registered ring raises the time-out";
    b = {};
    b.function = 19;  // no flag word: the registration ends
    EXPECT_EQ(call(b), 0);
    EXPECT_EQ(DriverProbe::ring_flag(*driver), nullptr);
    EXPECT_EQ(deinit(), 0);
}

TEST_F(DriverTest, RemoteEndHoldsTheLongBreak)
{
    ASSERT_EQ(init(0, 36), 0);
    par_block_t b = {};
    b.function = 20;
    // No PLC side is played: the request ends well without any reply, and the events show that it
    // sends no character either.
    EXPECT_EQ(call(b), 0);
    EXPECT_EQ(rec.copy(), (std::vector<std::string>{"drain", "break on", "break off"}));
    EXPECT_EQ(deinit(), 0);
}

// Whatever the PLC sends, every request ends (at the latest by its time-out)
// and nothing is stored past the caller's buffer or the driver's areas. The
// PLC side plays transcripts with some of its bytes changed, dropped or
// added, so the dialogues get deep before they go wrong.
TEST_F(DriverTest, MutatedAnswersNeitherHangNorOverrun)
{
    struct Case {
        const char* file;
        std::size_t group;
        std::uint8_t function, area, block;
        std::uint16_t start, length;
    };
    const Case cases[] = {
        {"db_read_chunks.txt", 0, 7, 'D', 130, 0, 300},
        {"db_word_dle.txt", 1, 8, 'D', 130, 8, 2},
        {"ag_info_extra.txt", 0, 16, 0, 0, 0, 0},
        {"ag_zustand_0208.txt", 0, 17, 0, 0, 0, 0},
        {"byte_area_filler.txt", 1, 7, 'A', 0, 2, 2},
        {"overlong_answers.txt", 0, 5, 0, 0, 0, 46},
    };
    // Two ticks, 110 ms, because many of the spoilt dialogues end only by the time-out.
    ASSERT_EQ(init(0, 2), 0);
    // A fixed seed gives the same sequence of numbers each time, though how many of them a
    // dialogue uses depends on when its request ends.
    std::mt19937 rng(4711);
    // Bytes with a meaning in the dialogue, such as DLE, ACK and NAK, lead the driver into other
    // paths far more often than random ones would.
    const std::uint8_t common[] = {0x10, 0x06, 0x02, 0x03, 0x04, 0x12, 0x15, 0x00};
    for (int run = 0; run < 48; ++run) {
        const Case& c = cases[run % std::size(cases)];
        const Transcript t = read_transcript(std::string("toolbox/tests/transcripts/") + c.file);
        ASSERT_EQ(t.error, "");
        // The longest request asks for 300 bytes, so at least 228 bytes of 0xEE lie behind the
        // caller's part to show an overrun.
        std::vector<std::uint8_t> buf(512 + 16, 0xEE);
        par_block_t b = {};
        b.function = c.function;
        b.area = c.area;
        b.block_type = 1;
        b.block_no = c.block;
        b.start = c.start;
        b.length = c.length;
        b.buffer = buf.data();
        b.status_ptr = &b.status;
        driver->entry(&b);
        for (const auto& line : t.groups.at(c.group).lines) {
            if (std::atomic_ref<std::uint16_t>(b.status).load() != st_running)
                break;
            // Waits up to about 20 ms for the driver to say something and throws it away
            // uncompared, since after a changed answer the driver may rightly say something else.
            if (line.kind == '>') {
                std::uint8_t sink[512];
                std::size_t got = 0;
                for (int i = 0; i < 20 && got == 0; ++i) {
                    std::this_thread::sleep_for(1ms);
                    serial_read(pty.master(), sink, sizeof sink, got);
                }
                continue;
            }
            std::vector<std::uint8_t> bytes;
            for (std::uint8_t x : line.bytes) {
                // Of 100 values, 0 to 2 drop the byte, 3 to 7 replace it with a common one, 8 and
                // 9 with a random one, and the rest keep it. 98 and 99 also add a common byte: 99
                // on 0x41 sends 0x41 and one more.
                const unsigned dice = rng() % 100;
                if (dice < 3)
                    continue;
                bytes.push_back(dice < 8 ? common[rng() % std::size(common)] : dice < 10 ? std::uint8_t(rng()) : x);
                if (dice >= 98)
                    bytes.push_back(common[rng() % std::size(common)]);
            }
            serial_write(pty.master(), bytes.data(), bytes.size(), 1000);
        }
        // Any final status will do. The buffer is checked only after this, when the driver has
        // finished storing.
        EXPECT_NE(wait(b.status), st_running);
        // How much of the buffer the request may fill: 24 bytes for function 16 and 3 for function
        // 17, whose length is 0 in the table, otherwise the length asked for.
        const std::size_t owned = c.function == 16 ? 24 : c.function == 17 ? 3 : c.length;
        EXPECT_TRUE(std::all_of(buf.begin() + owned, buf.end(), [](std::uint8_t x) { return x == 0xEE; }))
            << c.file << " run " << run;
        // what the driver still says goes nowhere
        std::this_thread::sleep_for(2ms);
        // Empties the master so that the next run, on the same driver, doesn't take these
        // leftovers for the start of its own dialogue.
        std::uint8_t sink[512];
        std::size_t got = 0;
        serial_read(pty.master(), sink, sizeof sink, got);
    }
    EXPECT_EQ(deinit(), 0);
}

} // namespace
