// Evaluating a file of samples from the shell: `fpl eval` on the full-size
// sample project against the fuzzylite program on the same controller
// exported as FLL, over the same lines (1,000,000 unless --lines=N), both
// writing their outputs to a file. The figure of each run is the CPU time
// the program used (user + system, from wait4), which a busy machine
// disturbs less than the wall time; the wall time is shown beside it. Run
// with --benchmark_repetitions=N --benchmark_enable_random_interleaving=true
// so that the two take turns; the ratio is of the medians.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fpl_reader.h"
#include "median_reporter.h"
#include "sample_project.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Setup {
    fs::path dir, fpl, project, fll, input;
    long lines = 1000000;
};

Setup setup;

struct Usage {
    int status = -1;
    double cpu = 0, wall = 0;  // seconds
};

// Runs argv with stdin from in and stdout to out; what it used.
Usage run(const std::vector<std::string>& args, const fs::path& in, const fs::path& out)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Usage u;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage r{};
        if (wait4(pid, &status, 0, &r) == pid && WIFEXITED(status))
            u.status = WEXITSTATUS(status);
        u.cpu = r.ru_utime.tv_sec + r.ru_utime.tv_usec * 1e-6 + r.ru_stime.tv_sec + r.ru_stime.tv_usec * 1e-6;
    }
    u.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return u;
}

void measure(benchmark::State& state, const std::vector<std::string>& args)
{
    for (auto _ : state) {
        const Usage u = run(args, setup.input, setup.dir / "out.txt");
        if (u.status != 0) {
            state.SkipWithError(("exit status " + std::to_string(u.status) + " from " + args[0]).c_str());
            return;
        }
        state.SetIterationTime(u.cpu);
        state.counters["lines_per_cpu_s"] = setup.lines / u.cpu;
        state.counters["wall_s"] = u.wall;
    }
}

void BM_fpl_eval(benchmark::State& state)
{
    measure(state, {setup.fpl.string(), "eval", setup.project.string()});
}

void BM_fuzzylite_program(benchmark::State& state)
{
    measure(state, {"/usr/bin/fuzzylite", "-i", setup.fll.string(), "-if", "fll", "-o",
                    (setup.dir / "fuzzylite.fld").string(), "-of", "fld", "-d", setup.input.string(), "-dheader",
                    "false", "-dinputs", "false", "-decimals", "9"});
}

// The sample lines: every input spread over its range, six digits each.
bool write_input(const fuzzy_project& p)
{
    std::FILE* f = std::fopen(setup.input.c_str(), "w");
    if (!f)
        return false;
    std::uint32_t seed = 12345;
    for (long i = 0; i < setup.lines; ++i)
        for (int k = 0; k < p.useinp; ++k) {
            seed = seed * 1664525u + 1013904223u;
            const double x = p.gri[k][0] + (seed >> 8) / double(1u << 24) * (p.gri[k][1] - p.gri[k][0]);
            std::fprintf(f, k + 1 < p.useinp ? "%.6g " : "%.6g\n", x);
        }
    return std::fclose(f) == 0;
}

// fpl beside this program; the project exported as FLL by it.
bool prepare(const char* self)
{
    std::error_code ec;
    setup.fpl = fs::canonical(fs::path("/proc/self/exe"), ec).parent_path() / "fpl";
    if (ec)
        setup.fpl = fs::absolute(self).parent_path() / "fpl";
    setup.project = sample_project_path("FULL.FPL");
    char dir[] = "/tmp/bench_eval_XXXXXX";
    if (!mkdtemp(dir))
        return false;
    setup.dir = dir;
    setup.fll = setup.dir / "FULL.fll";
    setup.input = setup.dir / "samples.txt";
    fuzzy_project p{};
    if (read_sample_project(setup.project.string(), p) != 0) {
        std::fprintf(stderr, "bench_eval_program: cannot read %s\n", setup.project.c_str());
        return false;
    }
    const Usage exported = run({setup.fpl.string(), "export", "--fll", setup.project.string()}, "/dev/null", setup.fll);
    if (exported.status != 0) {
        std::fprintf(stderr, "bench_eval_program: %s export --fll failed\n", setup.fpl.c_str());
        return false;
    }
    return write_input(p);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--lines=", 8) == 0)
            setup.lines = std::max(1L, std::atol(argv[i] + 8));
        else
            args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (!prepare(argv[0]))
        return 1;
    std::printf("%ld lines of %s in %s\n", setup.lines, setup.project.c_str(), setup.dir.c_str());
    benchmark::RegisterBenchmark("fpl_eval", BM_fpl_eval)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("fuzzylite_program", BM_fuzzylite_program)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.of("fpl_eval").seconds, theirs = reporter.of("fuzzylite_program").seconds;
    if (ours > 0 && theirs > 0)
        std::printf("\nCPU seconds: fpl eval %.3f, fuzzylite %.3f: fpl eval is %.1fx as fast\n", ours, theirs,
                    theirs / ours);
    fs::remove_all(setup.dir);
    benchmark::Shutdown();
    return 0;
}
