// The archive service against its clients, good and hostile, on a real
// socket and virtual time: the service is stepped from the test itself, and
// what a client sends has arrived by the time its write returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "archive_service.h"
#include "archive_store.h"
#include "clock/clock.h"
#include "files/archive_protocol.h"
#include "files/local_socket.h"
#include "test_bound.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 2000;  // the most a test waits for the service's answer

archive::Request request(uint16_t function, uint16_t inputs = 0, uint16_t outputs = 0,
                         std::vector<float> values = {})
{
    archive::Request r;
    r.function = function;
    r.inputs = inputs;
    r.outputs = outputs;
    for (std::size_t i = 0; i < values.size(); ++i) r.values[i] = values[i];
    return r;
}

std::string encoded(const archive::Request& r)
{
    unsigned char out[archive::kRequestSize];
    archive::encode(r, out);
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

std::vector<std::string> lines_of(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string text_of(const fs::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ArchiveService : public ::testing::Test {
protected:
    void SetUp() override
    {
        clk::use_virtual(true);
        dir_ = fs::temp_directory_path() / ("korv-archive-service-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        socket_ = (dir_ / "archive.sock").string();
        listener_ = files::local_listen(socket_.c_str());
        ASSERT_GE(listener_, 0);
        ASSERT_TRUE(recorder_.open((dir_ / "out.csv").string()));
        log_ = std::fopen((dir_ / "log.txt").c_str(), "w");
        ASSERT_NE(log_, nullptr);
    }
    void TearDown() override
    {
        service_.reset();
        for (int fd : fds_) files::local_close(fd);
        fds_.clear();
        files::local_close(listener_);
        std::fclose(log_);
        recorder_.close();
        fs::remove_all(dir_);
        clk::use_virtual(false);
    }

    void start(const replay_data* replay = nullptr, std::size_t clients = 4)
    {
        service_limits limits;
        limits.clients = clients;
        limits.request_ms = 1000;
        limits.reply_ms = 1000;
        service_ = std::make_unique<archive_service>(listener_, recorder_, replay, log_, limits);
    }

    // Serves what has come; a few steps, since a step takes in new clients
    // after the ones it already has.
    void serve()
    {
        for (int i = 0; i < 3; ++i) service_->step(0);
    }

    int connect_only()
    {
        const int fd = files::local_connect(socket_.c_str());
        EXPECT_GE(fd, 0);
        fds_.push_back(fd);
        serve();
        return fd;
    }

    // A client that has read its greeting.
    int connect()
    {
        const int fd = connect_only();
        char greeting[archive::kGreetingSize];
        EXPECT_EQ(files::local_read(fd, greeting, sizeof greeting, kWaitMs), 0);
        EXPECT_EQ(std::string(greeting, sizeof greeting), archive::kGreeting);
        return fd;
    }

    void send(int fd, const std::string& bytes)
    {
        ASSERT_EQ(files::local_write(fd, bytes.data(), bytes.size()), 0);
        serve();
    }

    archive::Reply call(int fd, const archive::Request& r)
    {
        send(fd, encoded(r));
        unsigned char in[archive::kReplySize];
        archive::Reply reply;
        reply.result = 0xFFFF;
        if (files::local_read(fd, in, sizeof in, kWaitMs) == 0) archive::decode(in, reply);
        return reply;
    }

    // Reads what is left on fd: true when the service has closed it.
    bool closed(int fd)
    {
        char buffer[4096];
        for (;;) {
            pollfd pfd{fd, POLLIN, 0};
            if (::poll(&pfd, 1, kWaitMs) != 1) return false;
            const ssize_t r = ::recv(fd, buffer, sizeof buffer, 0);
            if (r <= 0) return true;
        }
    }

    void pass(int ms)
    {
        clk::advance_virtual(ms);
        serve();
    }

    // The file once the recorder has put its lines there, which ends writing.
    std::vector<std::string> csv()
    {
        EXPECT_TRUE(recorder_.close());
        return lines_of(dir_ / "out.csv");
    }
    std::string log() { return text_of(dir_ / "log.txt"); }
    std::string who(int n)
    {
        return "client " + std::to_string(n) + " (pid " + std::to_string(getpid()) + ", uid " +
               std::to_string(geteuid()) + "): ";
    }

    fs::path dir_;
    std::string socket_;
    int listener_ = -1;
    archive_recorder recorder_;
    std::FILE* log_ = nullptr;
    std::unique_ptr<archive_service> service_;
    std::vector<int> fds_;
};

TEST_F(ArchiveService, ServesClientsTogetherEachRowUnderItsOwnHeader)
{
    start();
    const int a = connect(), b = connect();
    EXPECT_EQ(call(a, request(archive::START, 2, 1)).result, archive::ARCHIVE);
    EXPECT_EQ(call(b, request(archive::START, 1, 0)).result, archive::ARCHIVE);
    EXPECT_EQ(call(a, request(archive::WRITE, 2, 1, {1, 2, 3})).result, archive::ARCHIVE);
    clk::advance_virtual(1500);
    EXPECT_EQ(call(a, request(archive::WRITE, 2, 1, {4, 5, 6})).result, archive::ARCHIVE);
    EXPECT_EQ(call(b, request(archive::WRITE, 1, 0, {7})).result, archive::ARCHIVE);
    EXPECT_EQ(call(a, request(archive::WRITE, 2, 1, {8, 9, 10})).result, archive::ARCHIVE);
    EXPECT_EQ(call(a, request(archive::STOP)).result, archive::ARCHIVE);
    EXPECT_EQ(call(b, request(archive::STOP)).result, archive::ARCHIVE);
    EXPECT_TRUE(closed(a) && closed(b));
    EXPECT_EQ(service_->clients(), 0u);

    const std::vector<std::string> expected = {
        "time_s,in_1,in_2,out_1", "time_s,in_1",   "time_s,in_1,in_2,out_1", "0.000,1,2,3",
        "1.500,4,5,6",            "time_s,in_1",   "1.500,7",                "time_s,in_1,in_2,out_1",
        "1.500,8,9,10",
    };
    EXPECT_EQ(csv(), expected);
    replay_data replay;
    std::string error;
    EXPECT_EQ(load_replay((dir_ / "out.csv").string(), replay, error), 0) << error;
    EXPECT_EQ(replay.rows.size(), 4u);

    const std::string text = log();
    for (const std::string& line :
         {who(1) + "connected", who(1) + "started with 2 inputs and 1 outputs", who(1) + "wrote line 1",
          who(2) + "wrote line 2", who(1) + "wrote lines 3-5", who(2) + "wrote lines 6-7",
          who(1) + "wrote lines 8-9", who(1) + "stopped", who(2) + "stopped"})
        EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << " in\n" << text;
}

TEST_F(ArchiveService, HostileClientsAreDroppedWhileOthersAreServed)
{
    const std::string start_and_writes = [] {
        std::string bytes = encoded(request(archive::START, 1, 0));
        for (int i = 0; i < 50; ++i) bytes += encoded(request(archive::WRITE, 1, 0, {float(i)}));
        return bytes;
    }();
    const struct {
        const char* what;
        std::function<void(int fd)> act;  // on a connected client
        int later_ms;                      // time that passes after the good client's session
        const char* reason;
        std::size_t most_lines;  // the hostile client's lines in the file
    } cases[] = {
        {"idle", [](int) {}, 1000, "dropped: no whole request within 1000 ms", 0},
        {"half a request", [&](int fd) { send(fd, encoded(request(archive::START)).substr(0, 10)); }, 1000,
         "dropped: no whole request within 1000 ms", 0},
        {"flood of requests in one go", [&](int fd) { send(fd, start_and_writes); }, 0,
         "dropped: sent more than one request before its reply", 0},
        {"oversized message", [&](int fd) { send(fd, std::string(65536, 'x')); }, 0,
         "dropped: sent more than one request before its reply", 0},
        {"requests one by one, never reading a reply",
         [&](int fd) {
             for (int i = 0; i < 51; ++i) send(fd, start_and_writes.substr(i * archive::kRequestSize,
                                                                            archive::kRequestSize));
         },
         1000, "dropped: did not take its reply within 1000 ms", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        start();
        const int hostile = connect_only();
        c.act(hostile);
        const int good = connect();
        EXPECT_EQ(call(good, request(archive::START, 2, 0)).result, archive::ARCHIVE);
        EXPECT_EQ(call(good, request(archive::WRITE, 2, 0, {1, 2})).result, archive::ARCHIVE);
        pass(c.later_ms);
        EXPECT_TRUE(closed(hostile));
        EXPECT_EQ(call(good, request(archive::WRITE, 2, 0, {3, 4})).result, archive::ARCHIVE)
            << "the good client is still served";
        EXPECT_EQ(call(good, request(archive::STOP)).result, archive::ARCHIVE);
        EXPECT_NE(log().find(who(1) + c.reason + "\n"), std::string::npos) << log();
        // The good client's lines have two inputs, the hostile one's one.
        std::size_t good_lines = 0, hostile_lines = 0;
        for (const std::string& line : csv()) ++(std::count(line.begin(), line.end(), ',') == 2 ? good_lines : hostile_lines);
        EXPECT_EQ(good_lines, 3u);
        EXPECT_LE(hostile_lines, c.most_lines);
    }
}

TEST_F(ArchiveService, TurnsAwayClientsBeyondItsNumber)
{
    start(nullptr, 2);
    const int a = connect(), b = connect();
    const int c = connect_only();
    EXPECT_TRUE(closed(c));
    EXPECT_NE(log().find(who(3) + "turned away: 2 clients are served already\n"), std::string::npos) << log();
    EXPECT_EQ(call(a, request(archive::START, 1, 0)).result, archive::ARCHIVE);
    EXPECT_EQ(call(b, request(archive::START, 1, 0)).result, archive::ARCHIVE);
}

TEST_F(ArchiveService, RefusesWhatWouldNotReadBack)
{
    start();
    const int fd = connect();
    const float inf = INFINITY;
    const struct {
        const char* what;
        archive::Request request;
    } refused[] = {
        {"a sample before the start", request(archive::WRITE, 1, 0, {1})},
        {"too many inputs", request(archive::START, 11, 0)},
        {"too many values", request(archive::START, 10, 5)},
        {"a reading without a replay", request(archive::READ, 1)},
    };
    for (const auto& r : refused) EXPECT_EQ(call(fd, r.request).result, 0) << r.what;
    ASSERT_EQ(call(fd, request(archive::START, 1, 1)).result, archive::ARCHIVE);
    const struct {
        const char* what;
        archive::Request request;
    } samples[] = {
        {"other counts than at the start", request(archive::WRITE, 2, 0, {1, 2})},
        {"not a number", request(archive::WRITE, 1, 1, {NAN, 1})},
        {"infinite", request(archive::WRITE, 1, 1, {1, -inf})},
    };
    for (const auto& r : samples) EXPECT_EQ(call(fd, r.request).result, 0) << r.what;
    EXPECT_EQ(call(fd, request(archive::WRITE, 1, 1, {1, 2})).result, archive::ARCHIVE);
    EXPECT_EQ(csv(), (std::vector<std::string>{"time_s,in_1,out_1", "0.000,1,2"}));
    EXPECT_NE(log().find("refused a sample with a value that is not a finite number"), std::string::npos);
}

TEST_F(ArchiveService, EachClientReplaysFromTheFirstRow)
{
    replay_data replay;
    std::string error;
    ASSERT_EQ(parse_replay("time_s,in_1\n0,1\n0,2\n0,3\n", replay, error), 0);
    start(&replay);
    const int a = connect(), b = connect();
    EXPECT_EQ(call(a, request(archive::START, 1, 0)).result, archive::SIMULATION);
    auto read = [&](int fd) {
        const archive::Reply reply = call(fd, request(archive::READ, 1));
        EXPECT_EQ(reply.result, archive::SIMULATION);
        return reply.values[0];
    };
    EXPECT_EQ(read(a), 1.f);
    EXPECT_EQ(read(a), 2.f);
    EXPECT_EQ(call(b, request(archive::START, 1, 0)).result, archive::SIMULATION);
    EXPECT_EQ(read(b), 1.f);
    EXPECT_EQ(read(a), 3.f);
}

TEST(ArchiveProgram, ListensInTheRuntimeDirectoryForItsOwnerAlone)
{
    const char* bin = std::getenv("KORV_BIN");
    ASSERT_NE(bin, nullptr);
    const fs::path dir = fs::temp_directory_path() / ("korv-archive-program-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path socket = dir / "korvalin-archive";
    const std::string program = std::string(bin) + "/fuzzy-archive";
    const std::string out = (dir / "out.csv").string(), log = (dir / "log.txt").string();
    const pid_t pid = fork();
    if (pid == 0) {
        unsetenv("KORVALIN_ARCHIVE");
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        ::umask(0);
        execl(program.c_str(), program.c_str(), "--out", out.c_str(), "--log", log.c_str(), nullptr);
        _exit(127);
    }
    // The program's own start: the socket appears, or the test gives up.
    int fd = -1;
    ASSERT_TRUE(korv::wait_until([&] { return (fd = files::local_connect(socket.c_str())) >= 0; },
                                 std::chrono::seconds(20)))
        << "no socket at " << socket;
    struct stat st{};
    ASSERT_EQ(::lstat(socket.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    files::local_peer peer;
    ASSERT_TRUE(files::local_peer_of(fd, peer));
    EXPECT_EQ(peer.pid, pid);
    char greeting[archive::kGreetingSize];
    EXPECT_EQ(files::local_read(fd, greeting, sizeof greeting, kWaitMs), 0);
    files::local_close(fd);
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(korv::wait_for_exit(pid, status, std::chrono::seconds(20))) << "it did not end on SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::exists(socket));
    EXPECT_NE(text_of(log).find("connected"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
