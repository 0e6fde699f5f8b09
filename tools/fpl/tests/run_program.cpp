/*
 * Runs a program to its end and hands back its exit status and everything it printed. The three
 * standard streams are files in a scratch directory that lives as long as the call, so a program
 * with much output cannot block on a full pipe while the parent waits. The same directory class
 * and file helpers serve the tests directly.
 */
#include "run_program.h"

#include "test_bound.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string scratch_file(const TempDir& dir, const char* name, const std::string& text)
{
    std::string path = dir.path(name);
    write_file(path, text);
    return path;
}

}  // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input, const std::vector<std::string>& env)
{
    TempDir io;
    const std::string in = scratch_file(io, "stdin", input);
    const std::string out = io.path("stdout");
    const std::string err = io.path("stderr");

    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    // These pointers lead into the strings of words, which must not change from here until the
    // spawn.
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    // The caller's entries come before the inherited ones, so a lookup that takes the first match
    // finds them.
    std::vector<std::string> vars(env);
    for (char** e = environ; *e; ++e)
        vars.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so program must be a path. It returns the error number,
    // and on failure the result keeps status -1 and empty texts.
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    RunResult r;
    if (rc != 0)
        return r;
    int wstatus = 0;
    // Only a program that hangs takes this long; it is then killed.
    const bool ended = korv::wait_for_exit(pid, wstatus, std::chrono::seconds(60));
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.out = read_file(out);
    r.err = read_file(err);
    // The note goes into err because tests print that when a status is wrong.
    if (!ended)
        r.err += "\n[killed: " + program + " did not end]";
    return r;
}

RunResult run_fpl(const std::vector<std::string>& args, const std::string& input,
                  const std::vector<std::string>& env)
{
    const char* bin = std::getenv("KORV_BIN");
    return run_program(std::string(bin ? bin : "build/bin") + "/fpl", args, input, env);
}

std::string read_file(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
}

TempDir::TempDir()
{
    // mkdtemp overwrites the six X's in place, so it needs a writable string that is kept
    // afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "fpl-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

const std::vector<std::string>& sample_projects()
{
    static const std::vector<std::string> samples{
        "assets/projects/SMALL.FPL", "assets/projects/FULL.FPL", "assets/projects/FEATURES.FPL"};
    return samples;
}
