#include "test_bound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace korv {
namespace {

using Clock = std::chrono::steady_clock;

// Reads a file of /proc whole into text (size bytes at most, ended by a 0);
// false when there is none. By hand: a process or thread that ends while its
// file is read makes the read fail, which a stream would throw for.
bool read_proc(const std::string& path, char* text, std::size_t size)
{
    ssize_t n = -1;
    if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        n = ::read(fd, text, size - 1);
        ::close(fd);
    }
    if (n <= 0)
        return false;
    text[n] = 0;
    return true;
}

// Kills every process below pid; each is stopped first, so that none starts
// another meanwhile.
void kill_descendants(pid_t pid)
{
    std::vector<pid_t> children;
    if (DIR* proc = opendir("/proc")) {
        while (const dirent* e = readdir(proc)) {
            const pid_t child = static_cast<pid_t>(std::atoi(e->d_name));
            if (child > 0 && process_stat(child).parent == pid)
                children.push_back(child);
        }
        closedir(proc);
    }
    for (const pid_t child : children) {
        kill(child, SIGSTOP);
        kill_descendants(child);
        kill(child, SIGKILL);
    }
}

// Nanoseconds each thread of this process has waited for a processor, by
// thread (empty where the kernel keeps no such count).
std::map<pid_t, long long> processor_waits()
{
    std::map<pid_t, long long> waits;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(tasks)) {
            const pid_t tid = static_cast<pid_t>(std::atoi(e->d_name));
            char text[128];
            long long on_cpu = 0, waiting = 0;
            if (tid > 0 && read_proc("/proc/self/task/" + std::string(e->d_name) + "/schedstat", text, sizeof text) &&
                std::sscanf(text, "%lld %lld", &on_cpu, &waiting) == 2)
                waits[tid] = waiting;
        }
        closedir(tasks);
    }
    return waits;
}

// One watchdog thread for the program; a test arms it when it starts and
// disarms it when it ends. What counts against a test's bound is the time it
// could run: the wall time less the longest time one of its threads waited
// for a processor (up to the bound again), so that a busy machine slows a
// test without failing it.
// The watchdog lives as long as the process and is never destroyed: a death
// test's child, which has no such thread, may run the static destructors.
class Watchdog {
public:
    static Watchdog& instance()
    {
        static Watchdog& dog = *new Watchdog;
        return dog;
    }

    void arm(const ::testing::TestInfo& info)
    {
        std::lock_guard lock(m_);
        arm_locked(info);
        cv_.notify_all();
    }
    void disarm()
    {
        std::lock_guard lock(m_);
        armed_ = false;
        cv_.notify_all();
    }
    // Arms it too where gtest tells no listener (a death test's child).
    void set_bound(std::chrono::seconds bound)
    {
        std::lock_guard lock(m_);
        if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info(); info && !armed_)
            arm_locked(*info);
        bound_ = bound;
        cv_.notify_all();
    }

private:
    Watchdog() { std::thread([this] { watch(); }).detach(); }

    void arm_locked(const ::testing::TestInfo& info)
    {
        name_ = std::string(info.test_suite_name()) + "." + info.name();
        start_ = Clock::now();
        waits_at_start_ = processor_waits();
        bound_ = default_test_bound;
        armed_ = true;
    }

    // The longest time one thread has waited for a processor since the test
    // began.
    Clock::duration kept_waiting() const
    {
        long long longest = 0;
        for (const auto& [tid, waited] : processor_waits()) {
            const auto before = waits_at_start_.find(tid);
            longest = std::max(longest, waited - (before == waits_at_start_.end() ? 0 : before->second));
        }
        return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(longest));
    }

    [[noreturn]] void watch()
    {
        std::unique_lock lock(m_);
        for (;;) {
            if (!armed_) {
                cv_.wait(lock);
                continue;
            }
            // Only past the bound does it look at the waits (reading /proc,
            // which a test that counts its descriptors would see), and adds
            // them, at most the bound again: a test that spins without end on
            // a busy machine still ends long before the test runner's time-out.
            const Clock::time_point now = Clock::now();
            if (now < start_ + bound_) {
                cv_.wait_until(lock, start_ + bound_);
                continue;
            }
            const Clock::time_point end = start_ + bound_ + std::min<Clock::duration>(kept_waiting(), bound_);
            if (now < end) {
                cv_.wait_until(lock, end);
            } else {
                std::fprintf(stderr,
                             "\n%s did not end within its bound of %lld s (besides waiting for a processor): "
                             "stopped by the watchdog\n",
                             name_.c_str(), static_cast<long long>(bound_.count()));
                std::fflush(stdout);
                std::fflush(stderr);
                // A program the test started would outlive it, and hold the
                // test runner's output open.
                kill_descendants(getpid());
                std::_Exit(1);
            }
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::string name_;
    Clock::time_point start_;
    std::map<pid_t, long long> waits_at_start_;
    std::chrono::seconds bound_ = default_test_bound;
    bool armed_ = false;
};

// gtest owns and deletes its listeners; this one only tells the watchdog.
class ArmsTheWatchdog : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        Watchdog::instance().arm(info);
    }
    void OnTestEnd(const ::testing::TestInfo&) override { Watchdog::instance().disarm(); }
};

}  // namespace

void set_test_bound(std::chrono::seconds bound)
{
    Watchdog::instance().set_bound(bound);
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    const auto end = Clock::now() + bound;
    for (;;) {
        if (done())
            return true;
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

ProcessStat process_stat(pid_t pid)
{
    char text[1024];
    ProcessStat out;
    if (!read_proc("/proc/" + std::to_string(pid) + "/stat", text, sizeof text))
        return out;
    // The name in parentheses may hold anything; the fields follow the last ')'.
    const char* close = std::strrchr(text, ')');
    unsigned long utime = 0, stime = 0;
    int parent = 0;
    char state = 0;
    if (close && std::sscanf(close + 1, " %c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &state, &parent,
                             &utime, &stime) == 4) {
        out.state = state;
        out.parent = parent;
        out.ticks = static_cast<long>(utime + stime);
    }
    return out;
}

bool wait_for_exit(pid_t pid, int& status, std::chrono::milliseconds bound)
{
    if (wait_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, bound))
        return true;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

}  // namespace korv

int main(int argc, char** argv)
{
    // The watchdog is a thread of its own: a death test runs in a program
    // started afresh, not in a fork that has lost it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new korv::ArmsTheWatchdog);
    const int status = RUN_ALL_TESTS();
    // A program a test started and left running (it stopped at a failed
    // assertion) would hold the test runner's output open.
    korv::kill_descendants(getpid());
    return status;
}
