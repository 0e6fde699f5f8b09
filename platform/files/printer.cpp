/*
 * Gathers a listing in memory and delivers it to a device file or a spooler process when the
 * stream is closed. open() either opens the device or starts the command with a pipe as its
 * standard input, then hands out a memory stream. close() takes the finished text from that
 * stream, writes it to the descriptor, closes it so that the spooler sees the end of its input,
 * and only then waits for the exit status. One deadline covers the writing and the waiting, and a
 * spooler that outlasts it passes to a detached thread.
 */
#include "printer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace files {

std::string printer_target(int port)
{
    const std::string name = "LPT" + std::to_string(port);
    const char* value = std::getenv(name.c_str());
    // A variable set to the empty string counts as unset.
    return value && *value ? value : "|lp";
}

std::vector<std::string> spooler_words(const std::string& target)
{
    std::vector<std::string> words;
    if (target.empty() || target[0] != '|')
        return words;
    std::string word;
    for (std::size_t i = 1; i <= target.size(); ++i) {
        // One step past the end reads as a blank, so the last word is stored by the same branch as
        // the others: "|lp -d" has 6 characters, and i = 6 stores "-d".
        const char c = i < target.size() ? target[i] : ' ';
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

namespace {

using Clock = std::chrono::steady_clock;

int left_ms(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Never negative, because poll() takes a negative timeout as waiting without limit.
    return left > 0 ? static_cast<int>(left) : 0;
}

// Writes all of data to fd (non-blocking) by the deadline.
bool send_all(int fd, const char* data, std::size_t size, Clock::time_point deadline)
{
    for (std::size_t done = 0; done < size;) {
        pollfd p{fd, POLLOUT, 0};
        const int ready = poll(&p, 1, left_ms(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        // A non-blocking write may take only part of the data, so done advances by what was taken
        // and the loop polls again with the time still left.
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n < 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Waits for pid's end by the deadline: 1 ended with status 0, 0 ended
// otherwise, -1 still running.
int wait_for(pid_t pid, Clock::time_point deadline)
{
    // waitpid() has no timeout; a process descriptor becomes readable when the process ends, so
    // poll() can bound the wait.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        int ready;
        while ((ready = poll(&p, 1, left_ms(deadline))) < 0 && errno == EINTR) {
        }
        ::close(pidfd);
        if (ready <= 0)
            return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
}

// A spooler that did not end in time ends on its own; its status is taken
// then, so that it leaves no zombie.
void reap_later(pid_t pid)
{
    // The thread holds only a copy of pid, so the PrinterStream may be reopened or destroyed
    // meanwhile.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace

PrinterStream::~PrinterStream()
{
    close();
}

bool PrinterStream::open(const std::string& target)
{
    // A listing still open is sent first, and its result is dropped.
    close();
    if (target.empty())
        return false;
    if (target[0] != '|') {
        // Non-blocking: a FIFO without a reader is refused at once.
        fd_ = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    } else {
        const std::vector<std::string> words = spooler_words(target);
        if (words.empty())
            return false;
        std::vector<char*> argv;
        for (const std::string& w : words)
            argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        // A spooler that ends early must fail the listing, not end the program.
        std::signal(SIGPIPE, SIG_IGN);
        int fds[2];
        // Close-on-exec keeps the write end out of the spooler, which would otherwise hold its own
        // input open and never see its end. The copy made on standard input does not carry the
        // flag.
        if (pipe2(fds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
        pid_t pid = -1;
        const int r = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[0]);
        if (r != 0) {
            ::close(fds[1]);
            return false;
        }
        pid_ = pid;
        fd_ = fds[1];
        const int flags = fcntl(fd_, F_GETFL);
        if (flags >= 0)
            fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    }
    if (fd_ >= 0)
        buffer_ = open_memstream(&data_, &size_);
    if (!buffer_) {
        close(0);
        return false;
    }
    return true;
}

bool PrinterStream::close(int limit_ms)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limit_ms);
    bool ok = true;
    if (buffer_) {
        ok = std::ferror(buffer_) == 0;
        // Closing the memory stream brings data_ and size_ up to date, so it must come before
        // sending; the memory is then ours to free.
        ok = std::fclose(buffer_) == 0 && ok;
        buffer_ = nullptr;
    }
    if (fd_ >= 0) {
        ok = ok && send_all(fd_, data_, size_, deadline);
        // Must come before wait_for(): a spooler that reads to the end of its input would
        // otherwise not finish.
        ok = ::close(fd_) == 0 && ok;
        fd_ = -1;
    }
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    if (pid_ > 0) {
        const int ended = wait_for(pid_, deadline);
        if (ended < 0)
            reap_later(pid_);
        ok = ok && ended == 1;
        pid_ = -1;
    }
    return ok;
}

}  // namespace files
