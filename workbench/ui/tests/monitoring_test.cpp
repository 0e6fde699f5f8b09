// The monitoring screen driven headless on virtual time, with the curve
// generator as the input source, checked through the ring, the selection and
// the screen.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "clock/clock.h"
#include "curve_generator.h"
#include "files/archive_protocol.h"
#include "files/local_socket.h"
#include "diagram.h"
#include "input_source.h"
#include "monitoring.h"
#include "monitoring_parts.h"
#include "project.h"
#include "screen_layout.h"
#include "test_bound.h"
#include "timer_tick.h"
#include "ui_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class MonitoringTest : public UiTest {
protected:
    // Inputs A and B on 0..10 with "low" and "high"; output Y on 0..100 with
    // "small" and "big". Rules 1..12 conclude "small" (A low or high in
    // turn), rule 13 "big" when B is high.
    void SetUp() override
    {
        define_project("MON", 2, 1);
        for (int k = 0; k < 2; ++k) {
            prj.gri[k][0] = 0;
            prj.gri[k][1] = 10;
            prj.usembi[k] = 2;
            const float low[4] = {0, 0, 2, 8}, high[4] = {2, 8, 10, 10};
            std::memcpy(prj.eing_memb[k][0], low, sizeof low);
            std::memcpy(prj.eing_memb[k][1], high, sizeof high);
        }
        prj.gro[0][0] = 0;
        prj.gro[0][1] = 100;
        prj.usembo[0] = 2;
        prj.ausg_memb[0][0] = 0;
        prj.ausg_memb[0][1] = 100;
        for (int r = 0; r < 13; ++r) {
            const int n = add_rule();
            if (r < 12) {
                prj.usebase[n][0] = static_cast<signed char>(r % 2);
                prj.usebase[n][MAX_INPUTS] = 0;
            } else {
                prj.usebase[n][1] = 1;
                prj.usebase[n][MAX_INPUTS] = 1;
            }
        }
        simul_init();
        beobachten_reset();
        CommFlg = 1;
        OpenFlg = 0;
        ANZ_TICKS = 0;
        NullFlg = 0;
        unsetenv("KORVALIN_ARCHIVE");
        unsetenv("XDG_RUNTIME_DIR");
    }

    void TearDown() override
    {
        stop_timectrl();
        NullFlg = 0;
        ANZ_TICKS = 0;
        UiTest::TearDown();
    }

    void open(const std::string& script, int height = 480)
    {
        start(script, height);
        layout_init();
    }

    // Input A rises slowly from 0 to 10 over 2000 samples.
    static void slow_ramp()
    {
        simtyp[0] = SIM_CURVE;
        simmin[0] = 0;
        simmax[0] = 10;
        simrise[0] = simfall[0] = 2000;
    }

    // The row at which verlauf_anzeige draws value v of a variable on 0..10.
    static int trend_row(float v)
    {
        const double s = trend_height() / 10.0, top = 10 * s;
        return trend_top() + static_cast<int>(std::clamp(top - v * s, 0.0, static_cast<double>(trend_height())));
    }
};

TEST_F(MonitoringTest, RingWrapsAndHistoryShowsAllSamplesOldestLeft)
{
    slow_ramp();
    idx2 = 2;   // "-empty-": only input A is drawn
    odx1 = 1;   // "-empty-"
    setenv("KORVALIN_ARCHIVE", "/nonexistent/archive.sock", 1);  // unreachable: runs without
    open("wait 30000\nkey s\nwait 100\nkey Esc\n");
    menue_beobachten();
    ASSERT_EQ(FlgKompl, 1);
    EXPECT_EQ(bzeiger, rzeiger);
    // 30 s at 55 ms: about 546 samples, so record bzeiger is the oldest.
    for (int column : {1, 100, 300, 417}) {
        const int rec = (bzeiger + column) % RING_SIZE;
        const int x = X0 - 7 + column;
        EXPECT_EQ(bgi::getpixel(x, trend_row(ring[rec][0])), 15) << "column " << column;
    }
    EXPECT_LT(ring[(bzeiger + 1) % RING_SIZE][0], ring[(bzeiger + 417) % RING_SIZE][0]);
    // The history cursor stands on the newest sample; the running cursor is gone.
    for (int y = trend_top(); y <= trend_top() + trend_height(); ++y)
        EXPECT_EQ(bgi::getpixel(X0 - 7 + RING_SIZE, y), LightGray) << y;
}

TEST_F(MonitoringTest, StoppedBeforeWrapShowsOnlyTheRecordedSamples)
{
    slow_ramp();
    idx2 = 2;
    odx1 = 1;
    open("wait 5000\nkey s\nwait 100\nkey Esc\n");
    menue_beobachten();
    ASSERT_EQ(FlgKompl, 0);
    ASSERT_GT(bzeiger, 80);
    ASSERT_LT(bzeiger, 100);
    for (int column : {1, bzeiger - 2}) {
        EXPECT_EQ(bgi::getpixel(X0 - 7 + column, trend_row(ring[column][0])), 15) << "column " << column;
    }
    // Nothing right of the newest sample, not even the running cursor.
    for (int x = X0 - 7 + bzeiger; x <= X0 + XLEN + 7; ++x)
        for (int y = trend_top(); y <= trend_top() + trend_height(); ++y)
            ASSERT_EQ(bgi::getpixel(x, y), LightGray) << x << "," << y;
}

TEST_F(MonitoringTest, StartingAgainBeginsANewHistory)
{
    slow_ramp();
    // The first run fills the ring and wraps; the second lasts a second.
    open("wait 30000\nkey s\nwait 100\nkey s\nwait 1000\nkey s\nwait 100\nkey Esc\n");
    menue_beobachten();
    EXPECT_EQ(FlgKompl, 0);
    EXPECT_GT(bzeiger, 10);
    EXPECT_LT(bzeiger, 30) << "only the second run's samples";
}

TEST_F(MonitoringTest, AChosenVariableReplacesThePanelsOldValue)
{
    // A rises while B stands at 7.5; the output follows A.
    slow_ramp();
    simtyp[1] = SIM_CONSTANT;
    simmin[1] = 7.5f;
    const struct {
        const char* keys;  // after the first second
        int row;           // of the value panel
        bool empty;        // "-empty-" was chosen
    } cases[] = {
        {"key w\nwait 100\nkey Down\nkey Enter\n", 0, false},          // A -> B
        {"key w\nwait 100\nkey Enter\n", 0, false},                     // A again
        {"key b\nwait 100\nkey Down\nkey Down\nkey Enter\n", 1, true},  // B -> -empty-
        {"key r\nwait 100\nkey Down\nkey Enter\n", 2, true},           // Y -> -empty-
        {"key s\nwait 100\nkey w\nwait 100\nkey Down\nkey Enter\n", 0, false},  // stopped
        {"key s\nwait 100\nkey r\nwait 100\nkey Down\nkey Enter\n", 2, true},
    };
    const graph_rect* rows[3] = {&bt1, &bt2, &bt3};
    const int colours[3] = {15, 5, 4};
    for (const auto& c : cases) {
        beobachten_reset();
        OpenFlg = 0;
        rzeiger = bzeiger = 0;
        FlgKompl = 0;
        open(std::string("wait 1000\n") + c.keys + "wait 1000\nkey Esc\n");
        menue_beobachten();
        ASSERT_GT(bzeiger, 0);
        // Erasing the value that should be there leaves no ink of the row's colour.
        if (!c.empty) {
            const int16_t index = c.row == 0 ? idx1 : idx2;
            char text[64];
            std::snprintf(text, sizeof text, c.row == 0 ? icx1 : icx2, static_cast<double>(ring[bzeiger - 1][index]));
            text[7] = '\0';
            bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
            bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
            bgi::setcolor(LightGray);
            bgi::outtextxy(bza.x1 + 4, rows[c.row]->y1 + 4, text);
        }
        for (int y = rows[c.row]->y1; y <= rows[c.row]->y2; ++y)
            for (int x = bza.x1 + 2; x < bza.x2 - 1; ++x)
                ASSERT_NE(bgi::getpixel(x, y), colours[c.row]) << c.keys << " at " << x << "," << y;
        screen::close();
    }
}

TEST_F(MonitoringTest, StoppedBeforeTheFirstSampleHasNoCursor)
{
    open("key s\nwait 100\nkey Left\nwait 100\nkey Esc\n");
    menue_beobachten();
    ASSERT_EQ(bzeiger, 0);
    // Inside the frame of the trend, its left margin included.
    for (int x = X0 - 8; x <= X0 + XLEN + 8; ++x)
        for (int y = trend_top(); y <= trend_top() + trend_height(); ++y)
            ASSERT_EQ(bgi::getpixel(x, y), LightGray) << x << "," << y;
}

TEST_F(MonitoringTest, OutputDiagramFitsTheScreenHeight)
{
    for (int height : {480, 400, 350}) {
        OpenFlg = 0;
        open("wait 500\nkey Esc\n", height);
        menue_beobachten();
        EXPECT_EQ(fb.y2, height - 16);
        // The output marker stands in its strip below the axis, on the screen.
        bool marker = false;
        for (int y = Y0 + 18; y <= Y0 + 33; ++y)
            for (int x = X0 - 7; x <= X0 + XLEN + 7; ++x) marker = marker || bgi::getpixel(x, y) == 4;
        EXPECT_TRUE(marker) << height;
        EXPECT_LT(Y0 + 34, height);
        screen::close();
    }
}

TEST_F(MonitoringTest, RuleAboveNineIsChosenFromTheBarList)
{
    // The list of "small" runs from the last rule backwards: Rule_12, Rule_11, ...
    const struct {
        std::string keys;
        int rule;
    } cases[] = {{"key Enter\n", 11}, {"key Down\nkey Enter\n", 10}, {"key Esc\n", 0}};
    for (const auto& c : cases) {
        beobachten_reset();
        OpenFlg = 0;
        open("wait 1000\nkey 1\nwait 100\n" + c.keys + "wait 100\nkey Esc\n");
        menue_beobachten();
        EXPECT_EQ(rgx, c.rule) << c.keys;
        screen::close();
    }
}

TEST_F(MonitoringTest, RuleNumberFromTheRuleButton)
{
    open("wait 500\nkey u\nwait 100\ntype 13\nkey Enter\nwait 200\nkey u\nwait 100\ntype 14\nkey Enter\nwait 200\nkey Esc\n");
    menue_beobachten();
    EXPECT_EQ(rgx, 12);  // 14 is past the last rule and is refused
}

TEST_F(MonitoringTest, ClickOnABarListsItsRules)
{
    // A is 0: the odd rules fire fully for "small", at the left end of the axis.
    open("wait 1000\nclick 198 400\nwait 100\nkey Down\nkey Down\nkey Enter\nwait 100\nkey Esc\n");
    menue_beobachten();
    EXPECT_EQ(rgx, 9);  // the third entry: Rule_12, Rule_11, Rule_10
}

TEST_F(MonitoringTest, LateStepsRaiseTheSamplingPeriod)
{
    const struct {
        int step_ms;
        int ticks;
    } cases[] = {{55, 0}, {100, 1}, {200, 3}};
    for (const auto& c : cases) {
        open("wait 5000\n");
        X0 = fb.x1 + 25;
        XLEN = fb.x2 - fb.x1 - 50;
        Y0 = fb.y2 - 40;
        YLEN = fb.y2 - fb.y1 - 95;
        ANZ_TICKS = 0;
        OpenFlg = 0;
        int16_t xk[MAX_MBF] = {};
        init_timectrl();
        ovcnt = loop = 0;
        FlgInit = FlgReset = 1;
        for (int i = 0; i < 30 && ANZ_TICKS == 0; ++i) {
            clk::advance_virtual(c.step_ms);
            ASSERT_EQ(beobachten(xk), 0);
        }
        EXPECT_EQ(ANZ_TICKS, c.ticks) << c.step_ms << " ms a step";
        stop_timectrl();
        screen::close();
    }
}

TEST_F(MonitoringTest, TrendScalesWithAndWithoutTheZeroLine)
{
    open("");
    X0 = fb.x1 + 25;
    XLEN = fb.x2 - fb.x1 - 50;
    prj.gri[0][0] = -10;
    prj.gri[0][1] = 50;
    const int h = trend_height();
    const struct {
        int16_t zero;
        float value;
        int row;
    } cases[] = {
        {0, 50, 0}, {0, -10, h}, {0, 20, h / 2},
        {1, 50, 0}, {1, 0, h / 2}, {1, -10, static_cast<int>(h / 2.0 + 10 * (h / 2.0) / 50)},
    };
    for (const auto& c : cases) {
        NullFlg = c.zero;
        restore_time();
        const float record[RECORD_VALUES] = {c.value};
        const float outputs[MAX_OUTPUTS] = {};
        FlgInit = FlgReset = 1;
        verlauf_anzeige(record, outputs, 0, 2, 1);
        FlgInit = FlgReset = 0;
        verlauf_anzeige(record, outputs, 0, 2, 1);
        verlauf_anzeige(record, outputs, 0, 2, 1);
        EXPECT_EQ(bgi::getpixel(X0 - 6, trend_top() + c.row), 15) << c.zero << " " << c.value;
        // The dotted zero line lies in the middle, on even columns, over the trend.
        EXPECT_EQ(bgi::getpixel(X0 - 5, trend_top() + h / 2) == 8, c.zero == 1) << c.zero << " " << c.value;
        EXPECT_NE(bgi::getpixel(X0 - 6, trend_top() + h / 2), 8);
    }
}

TEST_F(MonitoringTest, NumberFormatFollowsTheRange)
{
    const struct {
        double min, max;
        const char* format;
    } cases[] = {{0, 0.4, "% 0.4f"}, {0, 4, "% 0.3f"}, {-10, 10, "% 0.2f"}, {0, 400, "% 0.1f"}, {0, 1000, "% 0.0f"}};
    for (const auto& c : cases) {
        char format[10];
        zahlen_scale(c.min, c.max, format);
        EXPECT_STREQ(format, c.format) << c.min << ".." << c.max;
    }
}

// Whether a socket listens at path, as the kernel's table of local sockets
// says: its file comes before a service takes calls on it, and a connection
// made to find out would be a call of its own.
bool listens(const std::string& path)
{
    constexpr unsigned long accepting = 0x10000;  // __SO_ACCEPTCON
    std::ifstream table("/proc/net/unix");
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string slot, refs, protocol, flags, type, state, inode, name;
        if (fields >> slot >> refs >> protocol >> flags >> type >> state >> inode >> name && name == path &&
            (std::stoul(flags, nullptr, 16) & accepting))
            return true;
    }
    return false;
}

// The archive service as its own process on a socket in a fresh directory.
// The workbench gives it ten times its usual reply time-out: a service that
// answers is then never taken for a mute one on a busy machine.
class ArchiveTest : public MonitoringTest {
protected:
    void SetUp() override
    {
        MonitoringTest::SetUp();
        archive_reply_timeout(10 * archive::kReplyTimeoutMs);
        dir_ = fs::temp_directory_path() / ("korv-archive-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        socket_ = (dir_ / "archive.sock").string();
    }
    void TearDown() override
    {
        stop_service();
        fs::remove_all(dir_);
        archive_reply_timeout(0);
        MonitoringTest::TearDown();
    }

    void start_service(const std::vector<std::string>& args)
    {
        const char* bin = std::getenv("KORV_BIN");
        ASSERT_NE(bin, nullptr);
        const std::string program = std::string(bin) + "/fuzzy-archive";
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        all.push_back(socket_);
        pid_ = fork();
        if (pid_ == 0) {
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        ASSERT_TRUE(korv::wait_until([&] { return listens(socket_); }, 20s)) << "the service never listened";
        setenv("KORVALIN_ARCHIVE", socket_.c_str(), 1);
    }
    void stop_service()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        EXPECT_TRUE(korv::wait_for_exit(pid_, status, 20s)) << "the service did not end on SIGTERM";
        pid_ = -1;
    }
    std::vector<std::string> lines(const fs::path& file)
    {
        std::ifstream in(file);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    fs::path dir_;
    std::string socket_;
    pid_t pid_ = -1;
};

TEST_F(ArchiveTest, RecordsEverySampleAndReplaysTheInputs)
{
    slow_ramp();
    const fs::path recorded = dir_ / "run.csv";
    start_service({"--out", recorded.string()});
    open("wait 3000\nkey Esc\n");
    menue_beobachten();
    screen::close();
    stop_service();
    const int samples = rzeiger;
    ASSERT_GT(samples, 40);
    std::vector<float> first_inputs;
    const auto rows = lines(recorded);
    ASSERT_EQ(static_cast<int>(rows.size()), samples + 1);
    EXPECT_EQ(rows[0], "time_s,in_1,in_2,out_1");
    for (int k = 0; k < samples; ++k) {
        std::istringstream row(rows[static_cast<std::size_t>(k) + 1]);
        std::string time, a, b, y;
        std::getline(row, time, ',');
        std::getline(row, a, ',');
        std::getline(row, b, ',');
        std::getline(row, y, ',');
        EXPECT_EQ(std::stof(a), ring[k][0]) << "sample " << k;
        first_inputs.push_back(std::stof(a));
    }

    // Replayed with the generator standing still: the inputs are the recorded ones.
    simul_init();
    OpenFlg = 0;
    start_service({"--replay", recorded.string(), "--out", (dir_ / "replay.csv").string()});
    open("wait 2000\nsnap " + (dir_ / "replay.png").string() + "\nkey Esc\n");
    menue_beobachten();
    ASSERT_GT(rzeiger, 20);
    for (int k = 0; k < rzeiger && k < samples; ++k) EXPECT_EQ(ring[k][0], first_inputs[static_cast<std::size_t>(k)]) << k;
    EXPECT_GT(ring[20][0], 0.f);
}

TEST_F(ArchiveTest, ReplayNeedsTheCurveGenerator)
{
    // With the PLC link chosen, simulation mode is declined and nothing is read from the service.
    open("");
    fs::path recorded = dir_ / "in.csv";
    std::ofstream(recorded) << "time_s,in_1,in_2,out_1\n0.0,5,5,0\n";
    start_service({"--replay", recorded.string(), "--out", (dir_ / "o.csv").string()});
    CommFlg = 0;
    EXPECT_EQ(ArchvCtrl(0), 0);
    EXPECT_EQ(FlgSimul, 0);
    CommFlg = 1;
    EXPECT_EQ(ArchvCtrl(0), 1);
    EXPECT_EQ(FlgSimul, 1);
    float values[MAX_INPUTS] = {};
    EXPECT_EQ(archive_read(values, 2), 17);
    EXPECT_EQ(values[0], 5.f);
    ArchvCtrl(1);
}

// A service on a socket that answers as told, and notes what it was asked.
class FakeService {
public:
    // greeting: what it sends on connecting; start_result: its answer to the
    // start; writes are never answered when mute_writes; a read is answered
    // with every input read_value.
    FakeService(std::string path, std::string greeting, uint16_t start_result, bool mute_writes,
                float read_value = 0)
        : path_(std::move(path))
    {
        listener_ = files::local_listen(path_.c_str());
        thread_ = std::thread([=, this] {
            const int fd = files::local_accept(listener_);
            if (fd < 0) return;
            files::local_write(fd, greeting.data(), greeting.size());
            unsigned char in[archive::kRequestSize], out[archive::kReplySize];
            while (files::local_read(fd, in, sizeof in, 5000) == 0) {
                archive::Request request;
                archive::decode(in, request);
                functions.push_back(request.function);
                if (mute_writes && request.function == archive::WRITE) continue;
                archive::Reply reply;
                reply.result = request.function == archive::START ? start_result : uint16_t{archive::ARCHIVE};
                if (request.function == archive::READ) {
                    reply.result = archive::SIMULATION;
                    std::fill(std::begin(reply.values), std::end(reply.values), read_value);
                }
                archive::encode(reply, out);
                files::local_write(fd, out, sizeof out);
            }
            files::local_close(fd);
        });
    }
    ~FakeService() { finish(); }
    // The functions asked for, once the client has gone.
    std::vector<uint16_t> finish()
    {
        if (thread_.joinable()) {
            // A service never connected to is released by a connection of our own.
            files::local_close(files::local_connect(path_.c_str()));
            thread_.join();
            files::local_close(listener_);
            ::unlink(path_.c_str());
        }
        return functions;
    }
    std::vector<uint16_t> functions;

private:
    std::string path_;
    int listener_ = -1;
    std::thread thread_;
};

TEST_F(ArchiveTest, FailingServicesAreDroppedAndMonitoringGoesOn)
{
    using F = std::vector<uint16_t>;
    const struct {
        const char* greeting;
        uint16_t start_result;
        bool mute_writes;
        F asked;  // empty: a working service, asked to start, write every sample and stop
    } cases[] = {
        {"KORVALIN (c)qy", 16, false, F{}},                           // not installed
        {"KORVALIN (c)qx", 5, false, F{archive::START}},             // a fault at the start
        {"KORVALIN (c)qx", 16, true, F{archive::START, archive::WRITE}},  // a write never answered
        {"KORVALIN (c)qx", 16, false, F{}},
    };
    for (const auto& c : cases) {
        OpenFlg = 0;
        FakeService service(socket_, c.greeting, c.start_result, c.mute_writes);
        setenv("KORVALIN_ARCHIVE", socket_.c_str(), 1);
        open("wait 1000\nkey Enter\nwait 1000\nkey Esc\n");
        menue_beobachten();
        screen::close();
        const F asked = service.finish();
        const std::string name = std::string(c.greeting) + " " + std::to_string(c.start_result);
        EXPECT_GT(rzeiger, 10) << name;
        if (&c != &cases[3]) {
            EXPECT_EQ(asked, c.asked) << name;
            continue;
        }
        ASSERT_GE(asked.size(), 2u);
        EXPECT_EQ(asked.front(), archive::START);
        EXPECT_EQ(asked.back(), archive::STOP);
        EXPECT_EQ(std::count(asked.begin(), asked.end(), archive::WRITE), rzeiger);
    }
}

TEST_F(ArchiveTest, AServiceOfAnotherUserIsALinkFault)
{
    // As root, a service in a child that has become nobody; otherwise our own
    // service, with the workbench standing for another user.
    open("key Enter\nwait 10\n");
    std::unique_ptr<FakeService> ours;
    pid_t child = -1;
    if (geteuid() == 0) {
        fs::permissions(dir_, fs::perms::all);  // so that nobody can make its socket there
        child = fork();
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            const int listener = files::local_listen(socket_.c_str());
            const int fd = files::local_accept(listener);
            if (fd < 0) _exit(3);
            files::local_write(fd, archive::kGreeting, archive::kGreetingSize);
            unsigned char in[archive::kRequestSize];
            _exit(files::local_read(fd, in, sizeof in, 5000) == 0 ? 1 : 0);  // 1: it was asked something
        }
        ASSERT_TRUE(korv::wait_until([&] { return listens(socket_); }, 20s)) << "the foreign service never listened";
    } else {
        ours = std::make_unique<FakeService>(socket_, archive::kGreeting, archive::ARCHIVE, false);
        archive_user = geteuid() + 1;
    }
    setenv("KORVALIN_ARCHIVE", socket_.c_str(), 1);
    EXPECT_EQ(ArchvCtrl(0), 0);
    EXPECT_EQ(FlgSimul, 0);
    EXPECT_FALSE(screen::key_pending()) << "the link fault was shown";
    archive_user = geteuid();
    if (child > 0) {
        int status = 0;
        ASSERT_TRUE(korv::wait_for_exit(child, status, 20s)) << "the foreign service was never called";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the foreign service was asked something";
    } else {
        EXPECT_TRUE(ours->finish().empty());
    }
}

TEST_F(ArchiveTest, InputsThatAreNoNumbersAreALinkFault)
{
    slow_ramp();
    for (const float bad : {NAN, INFINITY, -INFINITY}) {
        OpenFlg = 0;
        FakeService service(socket_, archive::kGreeting, archive::SIMULATION, false, bad);
        setenv("KORVALIN_ARCHIVE", socket_.c_str(), 1);
        open("wait 1000\nkey Enter\nwait 1000\nkey Esc\n");
        menue_beobachten();
        screen::close();
        EXPECT_EQ(service.finish(), (std::vector<uint16_t>{archive::START, archive::READ})) << bad;
        ASSERT_GT(rzeiger, 10) << bad;
        for (int k = 0; k < rzeiger; ++k)
            EXPECT_TRUE(std::isfinite(ring[k][0]) && std::isfinite(ring[k][1])) << bad << " in sample " << k;
    }
}

}  // namespace
