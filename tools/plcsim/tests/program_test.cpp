// The plcsim program itself: the pseudo-terminal and its link, an answer
// through it, a loud protocol violation, a clean end on SIGTERM.
#include "line_config.h"
#include "serial_line.h"
#include "test_bound.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::string program()
{
    const char* bin = std::getenv("KORV_BIN");
    return std::string(bin ? bin : "build/bin") + "/plcsim";
}

// Runs plcsim with args, its stdout on a pipe, files no larger than
// file_limit bytes (0: no limit); returns the pid.
pid_t spawn(std::vector<std::string> args, int& out_fd, const std::string& err_file, rlim_t file_limit = 0)
{
    int p[2];
    if (pipe(p) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(p[1], 1);
        FILE* err = std::fopen(err_file.c_str(), "w");
        if (err)
            dup2(fileno(err), 2);
        close(p[0]);
        if (file_limit) {
            rlimit limit{file_limit, file_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv;
        static std::string prog = program();
        argv.push_back(prog.data());
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(prog.c_str(), argv.data());
        _exit(127);
    }
    close(p[1]);
    out_fd = p[0];
    return pid;
}

// What a process or the simulator must do at most this long: only one that
// hangs ever takes it.
constexpr auto bound = std::chrono::seconds(20);

std::vector<std::uint8_t> read_some(int fd, std::size_t want)
{
    std::vector<std::uint8_t> got;
    korv::wait_until(
        [&] {
            std::uint8_t b[64];
            std::size_t n = 0;
            if (serial_wait(fd, 50) & wait_line)
                serial_read(fd, b, sizeof b, n);
            got.insert(got.end(), b, b + n);
            return got.size() >= want;
        },
        bound);
    return got;
}

// The line plcsim prints first, its pseudo-terminal, without its newline
// (what came, when none came in time); closes out.
std::string slave_path(int out)
{
    std::string text;
    korv::wait_until(
        [&] {
            pollfd p = {out, POLLIN, 0};
            char c;
            if (poll(&p, 1, 50) > 0 && read(out, &c, 1) == 1)
                text += c;
            return !text.empty() && text.back() == '\n';
        },
        bound);
    close(out);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string file_text(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(PlcsimProgram, ServesThroughItsLinkAndReportsViolations)
{
    const std::string link = "/tmp/korv_plcsim_" + std::to_string(getpid());
    const std::string log = link + ".log", err = link + ".err";
    int out = -1;
    const pid_t pid = spawn({"--pty", link, "--log", log, "--state", "stop"}, out, err);
    ASSERT_GT(pid, 0);
    const std::string slave = slave_path(out);
    ASSERT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;
    char target[256] = {};
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(slave, target);

    int fd = -1;
    ASSERT_EQ(serial_open(link, link_line_config(), fd), 0);
    const std::uint8_t stx = 0x02;
    ASSERT_EQ(serial_write(fd, &stx, 1, 1000), 0);
    EXPECT_EQ(read_some(fd, 2), (std::vector<std::uint8_t>{0x10, 0x06}));
    const std::uint8_t wrong = 0x77;
    ASSERT_EQ(serial_write(fd, &wrong, 1, 1000), 0);
    // No answer is due: the report shows that it was taken.
    EXPECT_TRUE(korv::wait_until([&] { return file_text(err).find("protocol violation") != std::string::npos; }, bound))
        << "no report of the violation";
    serial_close(fd);

    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(korv::wait_for_exit(pid, status, bound)) << "plcsim did not end on SIGTERM";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3); // it saw a violation
    struct stat st;
    EXPECT_NE(lstat(link.c_str(), &st), 0) << "the link outlived plcsim";
    for (const std::string& file : {err, log}) {
        const std::string text = file_text(file);
        EXPECT_NE(text.find("protocol violation"), std::string::npos) << file;
        EXPECT_NE(text.find("at character 1: expected a function byte, got 0x77"), std::string::npos) << text;
    }
    std::remove(log.c_str());
    std::remove(err.c_str());
}

TEST(PlcsimProgram, BadArgumentsExitWithUsage)
{
    // A bad option is the usage status 2, a source that cannot be read the set-up failure 1;
    // any other status (a crash, a sanitizer's exit) is a fault.
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"--cpu", "0999"}, 2},
        {{"--fault", "boom@1"}, 2},
        {{"--inputs", "/nonexistent.csv"}, 1},
        {{"--cycle", "0"}, 2},
        {{"--time-scale", "0"}, 2},
        {{"--plant", "assets/plants/SMALL-heating.plant", "--inputs", "ramp"}, 2},
        {{"--plant", "/nonexistent.plant"}, 1},
        {{"--load", "/nonexistent.FPL"}, 1},
        {{"--load", "assets/projects/FULL.FPL", "--db", "DB:130:1000"}, 1}};
    for (const auto& [args, expected] : cases) {
        int out = -1;
        const std::string err = "/tmp/korv_plcsim_args_" + std::to_string(getpid());
        const pid_t pid = spawn(args, out, err);
        int status = 0;
        ASSERT_TRUE(korv::wait_for_exit(pid, status, bound)) << "plcsim " << args[0] << " did not end";
        close(out);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), expected) << args[0];
        const std::string text = file_text(err);
        EXPECT_NE(text.find("plcsim: "), std::string::npos) << text;
        std::remove(err.c_str());
    }
}

TEST(PlcsimProgram, ALogThatCannotBeWrittenEndsTheRunAndIsNotLeft)
{
    const std::string link = "/tmp/korv_plcsim_full_" + std::to_string(getpid());
    const std::string log = link + ".log", err = link + ".err";
    int out = -1;
    // Smaller than one line of the log.
    const pid_t pid = spawn({"--pty", link, "--log", log, "--state", "stop"}, out, err, 50);
    ASSERT_GT(pid, 0);
    slave_path(out);
    int fd = -1;
    ASSERT_EQ(serial_open(link, link_line_config(), fd), 0);
    // A stray character is a violation, and a line in the log.
    const std::uint8_t junk = 0x77;
    ASSERT_EQ(serial_write(fd, &junk, 1, 1000), 0);
    int status = 0;
    const bool ended = korv::wait_for_exit(pid, status, bound);
    serial_close(fd);
    if (!ended)
        FAIL() << "plcsim went on without its log";
    // (Its message is cut short by the same limit.)
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    struct stat st;
    EXPECT_NE(stat(log.c_str(), &st), 0) << "a partial log was left";
    std::remove(err.c_str());
}
