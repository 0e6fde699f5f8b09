#include "line_config.h"
#include "line_wake.h"
#include "pty_pair.h"
#include "serial_line.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string temp_link(const char* tag)
{
    return "/tmp/korv_pty_" + std::string(tag) + "_" + std::to_string(getpid());
}

std::vector<std::uint8_t> read_for(int fd, std::size_t want, int timeout_ms)
{
    std::vector<std::uint8_t> out;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (out.size() < want && std::chrono::steady_clock::now() < until) {
        if (!(serial_wait(fd, 50) & wait_line))
            continue;
        std::uint8_t buf[256];
        std::size_t got = 0;
        EXPECT_EQ(serial_read(fd, buf, sizeof buf, got), 0);
        out.insert(out.end(), buf, buf + got);
    }
    return out;
}

} // namespace

TEST(PtyPair, BytesCrossBothWaysThroughTheLink)
{
    const std::string link = temp_link("rt");
    PtyPair pty;
    ASSERT_EQ(pty.open(link), 0);
    char target[256] = {};
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(pty.slave_path(), target);

    int fd = -1;
    ASSERT_EQ(serial_open(link, link_line_config(), fd), 0) << serial_error_text(errno);

    // Every byte value, including the ones a cooked terminal would eat.
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<std::uint8_t>(i);
    ASSERT_EQ(serial_write(fd, all.data(), all.size(), 1000), 0);
    // Bytes that never come cost the bound; a busy machine only delays them.
    EXPECT_EQ(read_for(pty.master(), all.size(), 20000), all);
    ASSERT_EQ(serial_write(pty.master(), all.data(), all.size(), 1000), 0);
    EXPECT_EQ(read_for(fd, all.size(), 20000), all);
    EXPECT_EQ(serial_drain(fd, 1000), 0);

    serial_close(fd);
    EXPECT_EQ(fd, -1);
    pty.close();
    struct stat st;
    EXPECT_NE(lstat(link.c_str(), &st), 0);
}

TEST(PtyPair, LeavesAFileThatIsNotALinkAlone)
{
    const std::string path = temp_link("file");
    std::ofstream(path) << "keep";
    PtyPair pty;
    EXPECT_EQ(pty.open(path), EEXIST);
    EXPECT_EQ(pty.master(), -1);
    std::ifstream in(path);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
    std::remove(path.c_str());
}

TEST(SerialLine, MissingDeviceAndNonTerminalFail)
{
    int fd = 5;
    EXPECT_EQ(serial_open("/nonexistent/tty", link_line_config(), fd), ENOENT);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(serial_open("/dev/null", link_line_config(), fd), ENOTTY);
    EXPECT_EQ(fd, -1);
    EXPECT_FALSE(serial_error_text(ENOENT).empty());
}

TEST(SerialLine, HungUpLineIsSilenceForTheWholeWait)
{
    PtyPair pty;
    ASSERT_EQ(pty.open(), 0);
    int fd = -1;
    ASSERT_EQ(serial_open(pty.slave_path(), link_line_config(), fd), 0);
    pty.close();

    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(serial_wait(fd, 120), static_cast<unsigned>(wait_nothing));
    const auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    std::uint8_t b;
    std::size_t got = 1;
    EXPECT_EQ(serial_read(fd, &b, 1, got), 0);
    EXPECT_EQ(got, 0u);
    serial_close(fd);
}

TEST(SerialLine, AClaimedLineKeepsOutASecondUserWhoLeavesItAlone)
{
    PtyPair pty;
    ASSERT_EQ(pty.open(), 0);
    int first = -1, second = -1;
    ASSERT_EQ(serial_open(pty.slave_path(), link_line_config(), first, true), 0);
    const std::uint8_t sent[] = {0x10, 0x06};
    ASSERT_EQ(serial_write(pty.master(), sent, sizeof sent, 1000), 0);
    ASSERT_TRUE(serial_wait(first, 2000) & wait_line) << "arrived, not yet read";
    EXPECT_TRUE(serial_in_use(pty.slave_path()));
    EXPECT_EQ(serial_open(pty.slave_path(), link_line_config(), second, true), EBUSY);
    EXPECT_EQ(second, -1);
    // What had arrived for the first user is still there.
    EXPECT_EQ(read_for(first, 2, 2000), (std::vector<std::uint8_t>(sent, sent + 2)));
    serial_unclaim(first);
    serial_close(first);
    EXPECT_FALSE(serial_in_use(pty.slave_path()));
    EXPECT_EQ(serial_open(pty.slave_path(), link_line_config(), second, true), 0);
    serial_unclaim(second);
    serial_close(second);
}

// A wait that ends before its time makes a caller that waits again for the
// rest spin until the time has come.
TEST(SerialLine, QuietWaitLastsItsWholeTime)
{
    PtyPair pty;
    ASSERT_EQ(pty.open(), 0);
    for (const int ms : {1, 5, 20}) {
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(serial_wait(pty.master(), ms), static_cast<unsigned>(wait_nothing));
        EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(ms));
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(2500);
        EXPECT_EQ(serial_wait_until(pty.master(), until), static_cast<unsigned>(wait_nothing));
        EXPECT_GE(std::chrono::steady_clock::now(), until);
    }
}

TEST(SerialLine, WakeDescriptorEndsTheWait)
{
    PtyPair pty;
    ASSERT_EQ(pty.open(), 0);
    int pipe_fd[2];
    ASSERT_EQ(pipe(pipe_fd), 0);
    ASSERT_EQ(write(pipe_fd[1], "x", 1), 1);
    EXPECT_EQ(serial_wait(pty.master(), 5000, pipe_fd[0]), static_cast<unsigned>(wait_wake));
    close(pipe_fd[0]);
    close(pipe_fd[1]);
}

TEST(SerialLine, LineWakeEndsOneWaitUntilCleared)
{
    PtyPair pty;
    ASSERT_EQ(pty.open(), 0);
    LineWake wake;
    ASSERT_TRUE(wake.valid());
    // Given before the wait: the wait ends at once, and again until cleared.
    wake.wake();
    wake.wake();
    EXPECT_EQ(serial_wait(pty.master(), 5000, wake.fd()), static_cast<unsigned>(wait_wake));
    EXPECT_EQ(serial_wait(pty.master(), 5000, wake.fd()), static_cast<unsigned>(wait_wake));
    wake.clear();
    EXPECT_EQ(serial_wait(pty.master(), 10, wake.fd()), static_cast<unsigned>(wait_nothing));
    // Given by another thread while the wait runs; the wait takes it.
    std::thread waker([&] { wake.wake(); });
    EXPECT_EQ(serial_wait(pty.master(), 20000, wake), static_cast<unsigned>(wait_wake));
    waker.join();
    EXPECT_EQ(serial_wait(pty.master(), 10, wake), static_cast<unsigned>(wait_nothing));
}
