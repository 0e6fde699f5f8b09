// Every program, started with arbitrary arguments, ends with one of its
// documented statuses (or, for the programs that serve until stopped, waits
// idle) within a limit of processor time: never a signal, a hang or a
// sanitizer report. A hang is a run that spends its processor time without
// ending, or one that waits idle without serving; a run that a busy machine
// only slows down is neither. And every program keeps the one argument
// convention: -h and --help, --version, an unknown option and a missing
// value each answered alike.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_bound.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Placeholders in a case, replaced for each kind of argument in turn.
const char* const ARG = "@";
// The file kinds; FIFO is one that nobody writes to.
enum Kind { EMPTY, HUGE, BINARY, MISSING, DIRECTORY, DEV_NULL, DEV_ZERO, FIFO, KIND_COUNT };
const char* const kind_names[] = {"empty", "huge", "binary", "missing", "directory", "/dev/null", "/dev/zero", "fifo"};

struct Case {
    std::vector<std::string> args;  // "@" is the argument under test; "$NAME" an asset
    bool output = false;            // "@" is written to: a FIFO there waits for its reader, as with any writer
};

struct Program {
    const char* name;
    std::vector<int> statuses;  // the documented exit statuses
    // A program that may start and wait for peers or the user until stopped
    // is watched this long at least, then stopped once it waits idle.
    std::chrono::milliseconds serves = 0ms;
    std::chrono::milliseconds cpu_limit = 5000ms;  // processor time a run may take
    std::vector<std::string> env;     // added to the environment
    std::vector<std::string> tail;    // appended to every run that does not name it
    std::vector<Case> cases;
};

struct Outcome {
    bool started = false;
    bool busy = false;       // used up its processor time without ending
    bool waits = false;      // stopped while it waited idle
    bool timed_out = false;  // neither ended nor settled within the backstop
    int status = -1;
    int signal = 0;
    std::string output;  // stdout and stderr together
};

// A run that neither ends nor settles this long is stopped whatever it does.
constexpr auto backstop = 120s;

std::string read_all(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whether a run waits idle: asleep, and it took less than 5 % of a processor
// over the last window. A process that a busy machine keeps from running is
// runnable, not asleep.
class IdleWatch {
public:
    explicit IdleWatch(std::chrono::milliseconds window) : window_(window) {}
    bool idle(std::chrono::steady_clock::time_point now, const korv::ProcessStat& s)
    {
        samples_.push_back({now, s.ticks});
        while (samples_.size() > 1 && samples_[1].first <= now - window_)
            samples_.pop_front();
        const auto& [since, ticks] = samples_.front();
        const long used_ms = (s.ticks - ticks) * 1000 / sysconf(_SC_CLK_TCK);
        return since <= now - window_ && used_ms * 20 < window_.count() && s.state == 'S';
    }

private:
    std::chrono::milliseconds window_;
    std::deque<std::pair<std::chrono::steady_clock::time_point, long>> samples_;
};

class Scratch {
public:
    Scratch()
    {
        char templ[] = "/tmp/cli_args.XXXXXX";
        dir_ = mkdtemp(templ);
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

// Runs argv in dir with stdin from /dev/null; output goes to a file so a
// chatty program never blocks on a pipe.
Outcome run(const Program& prog, const std::vector<std::string>& argv, const fs::path& dir)
{
    Outcome out;
    const fs::path log = dir / ".output";
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // No display: window programs must not reach for one.
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0)
            continue;
        env_text.push_back(entry);
    }
    for (const std::string& e : prog.env) env_text.push_back(e);
    std::vector<char*> envp, args;
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_text = argv;
    for (std::string& a : argv_text) args.push_back(a.data());
    args.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0)
        return out;
    if (pid == 0) {
        setpgid(0, 0);
        const int in = open("/dev/null", O_RDONLY);
        const int o = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || o < 0 || chdir(dir.c_str()) != 0)
            _exit(126);
        dup2(in, 0);
        dup2(o, 1);
        dup2(o, 2);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    setpgid(pid, pid);
    out.started = true;
    const auto start = std::chrono::steady_clock::now();
    const long cpu_limit_ticks = prog.cpu_limit.count() * sysconf(_SC_CLK_TCK) / 1000;
    // A program that serves waits between its peers' calls; one that does not
    // has no reason to wait this long.
    IdleWatch watch(prog.serves > 0ms ? 1000ms : 5000ms);
    int wstatus = 0;
    for (;;) {
        if (waitpid(pid, &wstatus, WNOHANG) == pid)
            break;
        const auto now = std::chrono::steady_clock::now();
        const korv::ProcessStat s = korv::process_stat(pid);
        out.busy = s.ticks > cpu_limit_ticks;
        out.waits = watch.idle(now, s) && now - start >= prog.serves;
        out.timed_out = now - start >= backstop;
        if (out.busy || out.waits || out.timed_out) {
            kill(-pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
    if (!out.busy && !out.waits && !out.timed_out) {
        if (WIFEXITED(wstatus))
            out.status = WEXITSTATUS(wstatus);
        else if (WIFSIGNALED(wstatus))
            out.signal = WTERMSIG(wstatus);
    }
    out.output = read_all(log);
    return out;
}

bool sanitizer_report(const std::string& text)
{
    return text.find("Sanitizer") != std::string::npos || text.find("runtime error:") != std::string::npos;
}

std::string shown(const std::vector<std::string>& argv)
{
    std::string s;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        std::string a = argv[i];
        if (a.size() > 40)
            a = a.substr(0, 20) + "...(" + std::to_string(a.size()) + " bytes)";
        for (char& c : a)
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
        s += " [" + a + "]";
    }
    return s;
}

std::string asset(const std::string& name)
{
    const char* src = std::getenv("KORV_SOURCE");
    return (fs::absolute(src ? src : ".") / "assets" / name).string();
}

std::string expand(const std::string& arg)
{
    if (arg == "$ROBOT") return asset("robots/quorvel.rbt");
    if (arg == "$SCENERY") return asset("sceneries/workcell.scn");
    if (arg == "$MOVE") return asset("moves/demo.mov");
    if (arg == "$FPL") return asset("projects/SMALL.FPL");
    return arg;
}

// The argument of each kind, made in dir.
std::string kind_value(Kind kind, const fs::path& dir)
{
    switch (kind) {
    case EMPTY: return "";
    case HUGE: return std::string(100000, 'A');
    case BINARY: {
        std::string s;
        for (int c = 1; c < 256; ++c) s += static_cast<char>(c);
        return s;
    }
    case MISSING: return (dir / "no such file.fpl").string();
    case DIRECTORY: return dir.string();
    case DEV_NULL: return "/dev/null";
    case DEV_ZERO: return "/dev/zero";
    case FIFO: {
        const fs::path p = dir / "fifo";
        mkfifo(p.c_str(), 0600);
        return p.string();
    }
    default: return "";
    }
}

std::string bin_dir()
{
    const char* bin = std::getenv("KORV_BIN");
    return bin ? bin : "";
}

const std::string end_script = "workbench_end.txt";

std::vector<Program> programs()
{
    std::vector<Program> list;
    // Serial devices that do not exist, so no run touches a real line.
    const std::vector<std::string> no_lines = {"REVE_COM1=/nonexistent/ttyS0", "REVE_COM2=/nonexistent/ttyS1",
                                               "REVE_COM3=/nonexistent/ttyS2", "REVE_COM4=/nonexistent/ttyS3"};
    std::vector<std::string> sim_card = {"TAVINOR_CARD=sim", "QT_QPA_PLATFORM=offscreen"};

    list.push_back({"fpl", {0, 1, 2}, 0ms, 5000ms, {}, {},
                    {{{ARG}},
                     {{"check", ARG}},
                     {{"check", "$FPL", ARG}},
                     {{"eval", ARG}},
                     {{"eval", "$FPL", ARG}},
                     {{"print", ARG}},
                     {{"print", "$FPL", "--lines", ARG}},
                     {{"export", "--fll", ARG}},
                     {{"export", ARG, "$FPL"}},
                     {{"write", ARG, "out.fpl"}},
                     {{"write", "$FPL", ARG}, true},
                     {{}},
                     {{"--bogus"}},
                     {{"-x", "check"}},
                     {{"print", "$FPL", "--lines"}},
                     {{"print", "$FPL", "--lines", "40", "--lines", "50"}},
                     {{"eval", "$FPL", "--rules", "--rules"}},
                     {{"export", "--fll", "--fcl", "$FPL"}},
                     {{"surface", ARG, "Heating", "TempError", "TempTrend", "--csv"}},
                     {{"surface", "$FPL", ARG, "TempError", "TempTrend", "--csv"}},
                     {{"surface", "$FPL", "Heating", "TempError", "TempTrend", "--steps", ARG, "--csv"}},
                     {{"surface", "$FPL", "Heating", "TempError", "TempTrend", "--at", ARG, "--csv"}},
                     {{"surface", "$FPL", "Heating", "TempError", "TempTrend", "--png", ARG}, true},
                     {{"surface", "$FPL", "Heating", "TempError", "TempTrend", "--png", "o.png", "--size", ARG}},
                     {{"surface", "$FPL", "Heating", "TempError", "TempTrend", "--csv", "--steps"}},
                     {{"--help", "--help"}},
                     {{"--version", "--bogus"}}}});

    list.push_back({"tavinor-cli", {0, 1, 2}, 0ms, 8000ms, sim_card, {},
                    {{{ARG}},
                     {{"check", ARG}},
                     {{"check", "--robot", ARG, "$MOVE"}},
                     {{"fk", ARG}},
                     {{"fk", "$ROBOT", ARG}},
                     {{"move", ARG, "$MOVE"}},
                     {{"move", "$ROBOT", ARG}},
                     {{"render", ARG, "--out", "o.png"}},
                     {{"render", "$ROBOT", "--scenery", ARG, "--out", "o.png"}},
                     {{"render", "$ROBOT", "--move", ARG, "--time", "1", "--out", "o.png"}},
                     {{"render", "$ROBOT", "--move", "$MOVE", "--time", ARG, "--out", "o.png"}},
                     {{"render", "$ROBOT", "--view", ARG, "--out", "o.png"}},
                     {{"render", "$ROBOT", "--size", ARG, "--out", "o.png"}},
                     {{"render", "$ROBOT", "--out", ARG}, true},
                     {{"simulate", "$ROBOT", ARG}},
                     {{"execute", ARG, "$MOVE", "--card=sim"}},
                     {{"execute", "$ROBOT", ARG, "--card=sim"}},
                     {{}},
                     {{"--bogus"}},
                     {{"fk"}},
                     {{"check", "--robot"}},
                     {{"render", "$ROBOT"}},
                     {{"render", "$ROBOT", "--out"}},
                     {{"render", "$ROBOT", "--size", "--out", "o.png"}},
                     {{"render", "$ROBOT", "--view", "up", "--view", "side1", "--out", "a.png", "--out", "b.png"}},
                     {{"render", "$ROBOT", "--move", "$MOVE", "--out", "o.png"}}}});

    list.push_back({"plclink", {0, 1, 2}, 0ms, 5000ms, no_lines, {},
                    {{{ARG}},
                     {{"--com", ARG, "info"}},
                     {{"--mux", ARG, "info"}},
                     {{"read", ARG, "0", "1"}},
                     {{"read", "DB130", ARG, "1"}},
                     {{"read", "DB130", "0", ARG}},
                     {{"readw", "DB130", ARG}},
                     {{"write", "DB130", "0", ARG}},
                     {{"writew", "DB130", "0", ARG}},
                     {{}},
                     {{"--bogus"}},
                     {{"--com"}},
                     {{"--mux"}},
                     {{"--com", "1", "--com", "2", "info"}},
                     {{"info", "extra"}},
                     {{"state"}}}});

    // Started with a sound configuration it serves on a pseudo-terminal
    // until stopped.
    list.push_back({"plcsim", {0, 1, 2}, 1000ms, 3000ms, {}, {},
                    {{{ARG}},
                     {{"--pty", ARG}, true},
                     {{"--tty", ARG}},
                     {{"--cpu", ARG}},
                     {{"--db", ARG}},
                     {{"--state", ARG}},
                     {{"--inputs", ARG}},
                     {{"--fault", ARG}},
                     {{"--log", ARG}, true},
                     {{"--bogus"}},
                     {{"--pty"}},
                     {{"--tty"}},
                     {{"--cpu"}},
                     {{"--db"}},
                     {{"--inputs"}},
                     {{"--fault"}},
                     {{"--log"}},
                     {{"--state", "run", "--state", "stop", "--tty", "/dev/null"}}}});

    // Headless: a script that confirms one message box, then the run ends
    // with status 3 when the script is used up.
    list.push_back({"fuzzy-workbench", {0, 1, 2, 3}, 0ms, 8000ms, no_lines, {"--headless", end_script},
                    {{{ARG}},
                     {{"/BW", ARG}},
                     {{ARG, "$FPL"}},
                     {{"--headless", ARG}},
                     {{}},
                     {{"--bogus"}},
                     {{"-x"}},
                     {{"/x"}},
                     {{"--headless"}},
                     {{"--link"}},
                     {{"/BW", "/BW", "/EGAHI", "/VGAHI", "--link", "--link"}},
                     {{"--headless", end_script, "--headless", end_script}}}});

    list.push_back({"ui-gallery", {0, 1, 2}, 0ms, 20000ms, {}, {},
                    {{{ARG}, true},
                     {{}},
                     {{"--bogus"}},
                     {{"--help"}},
                     {{"--interactive", "--bogus"}},
                     {{"a", "b", "c"}}}});

    list.push_back({"ui-pictures", {0, 1, 2}, 0ms, 5000ms, {}, {},
                    {{{ARG, ARG}, true},
                     {{ARG}},
                     {{}},
                     {{"--bogus", "--bogus"}}}});

    list.push_back({"fuzzy-archive", {0, 1, 2}, 1000ms, 3000ms, {"KORVALIN_ARCHIVE=archive.sock"}, {},
                    {{{ARG}, true},
                     {{"--replay", ARG}},
                     {{"--out", ARG}, true},
                     {{"--log", ARG}, true},
                     {{}},
                     {{"--bogus"}},
                     {{"--replay"}},
                     {{"--out"}},
                     {{"--log"}},
                     {{"--out", "a.csv", "--out", "b.csv"}}}});

    // The station shows its start picture for six seconds, loads its
    // command-line files as its load commands do and then waits for the user
    // (its message boxes too).
    list.push_back({"tavinor", {0, 1, 2}, 7000ms, 10000ms, sim_card, {},
                    {{{ARG}},
                     {{"$ROBOT", ARG}},
                     {{std::string("--card=") + ARG}},
                     {{}},
                     {{"--bogus"}},
                     {{"-x"}},
                     {{"$ROBOT", "$SCENERY", "$MOVE", "extra"}},
                     {{"--card=sim", "--card=sim", "$ROBOT"}}}});
    return list;
}

struct Job {
    const Program* prog;
    const Case* c;
    int kind;  // KIND_COUNT: the case has no argument under test
};

// The argument vector of a job, with its files made in dir.
std::vector<std::string> job_argv(const Job& job, const std::string& path, const fs::path& dir)
{
    std::vector<std::string> argv = {path};
    const std::string value = job.kind < KIND_COUNT ? kind_value(static_cast<Kind>(job.kind), dir) : "";
    bool names_tail = false;
    for (const std::string& a : job.c->args) {
        const std::size_t at = a.find(ARG);
        argv.push_back(at == std::string::npos ? expand(a) : a.substr(0, at) + value + a.substr(at + 1));
        names_tail |= !job.prog->tail.empty() && a == job.prog->tail[0];
    }
    if (!names_tail)
        argv.insert(argv.end(), job.prog->tail.begin(), job.prog->tail.end());
    return argv;
}

TEST(AnyArguments, NoProgramCrashesHangsOrFails)
{
    // Some hundred runs, several at a time, the station's for seconds each.
    korv::set_test_bound(240s);
    const std::string bin = bin_dir();
    ASSERT_FALSE(bin.empty()) << "KORV_BIN is not set";
    const std::vector<Program> table = programs();
    std::vector<Job> jobs;
    for (const Program& prog : table) {
        if (access((bin + "/" + prog.name).c_str(), X_OK) != 0)
            continue;  // not built in this tree
        for (const Case& c : prog.cases) {
            bool has_arg = false;
            for (const std::string& a : c.args) has_arg |= a.find(ARG) != std::string::npos;
            if (!has_arg) {
                jobs.push_back({&prog, &c, KIND_COUNT});
                continue;
            }
            for (int k = 0; k < KIND_COUNT; ++k)
                // Opening a FIFO for writing waits for a reader, as it should.
                if (!(c.output && k == FIFO))
                    jobs.push_back({&prog, &c, k});
        }
    }
    ASSERT_FALSE(jobs.empty()) << "no program built in " << bin;

    // Each job runs in a scratch directory of its own, several at a time.
    std::vector<std::string> failures(jobs.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i; (i = next++) < jobs.size();) {
            const Job& job = jobs[i];
            Scratch scratch;
            const std::vector<std::string> argv = job_argv(job, bin + "/" + job.prog->name, scratch.dir());
            std::ofstream(scratch.dir() / end_script) << "key Enter\n";
            const Outcome o = run(*job.prog, argv, scratch.dir());
            const bool ended = !o.busy && !o.waits && !o.timed_out;
            std::string why;
            if (!o.started)
                why = "could not be started";
            else if (o.signal)
                why = "killed by signal " + std::to_string(o.signal);
            else if (o.busy)
                why = "still busy after " + std::to_string(job.prog->cpu_limit.count()) + " ms of processor time";
            else if (o.waits && job.prog->serves == 0ms)
                why = "waits without end";
            else if (o.timed_out)
                why = "neither ended nor waited idle within " + std::to_string(backstop.count()) + " s";
            else if (ended &&
                     std::find(job.prog->statuses.begin(), job.prog->statuses.end(), o.status) == job.prog->statuses.end())
                why = "exit status " + std::to_string(o.status);
            else if (o.status == 2 && o.output.empty())
                why = "status 2 without a word of why";
            else if (sanitizer_report(o.output))
                why = "sanitizer report";
            if (!why.empty())
                failures[i] = std::string(job.prog->name) +
                              (job.kind < KIND_COUNT ? std::string(" (") + kind_names[job.kind] + ")" : "") +
                              shown(argv) + ": " + why + "\n" + o.output.substr(0, 400);
        }
    };
    std::vector<std::thread> pool;
    // Most runs wait (the station's start picture, a served line), so more
    // of them than processors run at once.
    const unsigned n = 8;
    for (unsigned t = 0; t < n; ++t) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    for (const std::string& f : failures)
        EXPECT_TRUE(f.empty()) << f;
}

// Runs argv (the program's name first) in a scratch directory of its own.
Outcome run_in_scratch(const Program& prog, std::vector<std::string> argv)
{
    Scratch scratch;
    argv[0] = bin_dir() + "/" + argv[0];
    return run(prog, argv, scratch.dir());
}

TEST(Convention, HelpVersionUnknownOptionAndMissingValue)
{
    const std::string bin = bin_dir();
    ASSERT_FALSE(bin.empty()) << "KORV_BIN is not set";
    const std::vector<std::string> sim_card = {"TAVINOR_CARD=sim", "QT_QPA_PLATFORM=offscreen"};
    const struct {
        const char* name;
        std::vector<std::string> env;
        std::vector<std::string> before;  // words before the option under test
        const char* value_option;         // an option that takes a value, or nullptr
    } table[] = {
        {"fpl", {}, {"print", "$FPL"}, "--lines"},
        {"tavinor-cli", sim_card, {"render", "$ROBOT"}, "--out"},
        {"plclink", {"REVE_COM1=/nonexistent/ttyS0"}, {"info"}, "--com"},
        {"plcsim", {}, {}, "--cpu"},
        {"fuzzy-workbench", {}, {}, "--headless"},
        {"ui-gallery", {}, {}, nullptr},
        {"ui-pictures", {}, {}, nullptr},
        {"fuzzy-archive", {}, {"archive.sock"}, "--out"},
        {"tavinor", sim_card, {}, "--card"},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.name);
        const std::string name = t.name;
        if (access((bin + "/" + name).c_str(), X_OK) != 0)
            continue;  // not built in this tree
        Program prog{t.name, {0, 2}, 0ms, 20000ms, t.env, {}, {}};
        const Outcome help = run_in_scratch(prog, {name, "-h"});
        EXPECT_EQ(help.status, 0) << help.output;
        EXPECT_EQ(help.output.rfind("usage: " + name + " ", 0), 0u) << help.output;
        const Outcome long_help = run_in_scratch(prog, {name, "--help"});
        EXPECT_EQ(long_help.output, help.output);
        const Outcome version = run_in_scratch(prog, {name, "--version"});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.output, name + " " + KORV_VERSION + "\n");

        std::vector<std::string> words = {name};
        for (const std::string& w : t.before) words.push_back(expand(w));
        std::vector<std::string> bogus = words;
        bogus.push_back("--bogus");
        const Outcome unknown = run_in_scratch(prog, bogus);
        EXPECT_EQ(unknown.status, 2);
        EXPECT_EQ(unknown.output.rfind(name + ": unknown option --bogus\n", 0), 0u) << unknown.output;
        if (!t.value_option)
            continue;
        std::vector<std::string> missing = words;
        missing.push_back(t.value_option);
        const Outcome no_value = run_in_scratch(prog, missing);
        EXPECT_EQ(no_value.status, 2);
        EXPECT_EQ(no_value.output.rfind(name + ": option " + t.value_option + " needs a value\n", 0), 0u)
            << no_value.output;
    }
}

}  // namespace
