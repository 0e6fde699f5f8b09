#include "printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace files {

std::string printer_target(int port)
{
    const std::string name = "LPT" + std::to_string(port);
    const char* value = std::getenv(name.c_str());
    return value && *value ? value : "|lp";
}

std::vector<std::string> spooler_words(const std::string& target)
{
    std::vector<std::string> words;
    if (target.empty() || target[0] != '|')
        return words;
    std::string word;
    for (std::size_t i = 1; i <= target.size(); ++i) {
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

PrinterStream::~PrinterStream()
{
    close();
}

bool PrinterStream::open(const std::string& target)
{
    close();
    if (target.empty())
        return false;
    if (target[0] != '|') {
        file_ = std::fopen(target.c_str(), "w");
        return file_ != nullptr;
    }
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
    file_ = fdopen(fds[1], "w");
    if (!file_) {
        ::close(fds[1]);
        close();
        return false;
    }
    return true;
}

bool PrinterStream::close()
{
    bool ok = true;
    if (file_) {
        ok = std::ferror(file_) == 0;
        ok = std::fclose(file_) == 0 && ok;
        file_ = nullptr;
    }
    if (pid_ > 0) {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        pid_ = -1;
    }
    return ok;
}

}  // namespace files
