// A whole 1586-word data block written and read through db_write/db_read
// against plcsim on a pseudo-terminal, with and without 9600-baud pacing (then
// also the workbench side's processor share); the driver's per-character
// turnaround; the CPU use of an idle loaded driver.
#include "link_harness.h"
#include "workbench_cpu.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

constexpr std::uint16_t block_words = 1586;
constexpr double char_ms = 12.0 * 1000.0 / 9600.0;
constexpr double pacing_ms = 200.0;

double cpu_seconds()
{
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

bool run(bool line_rate)
{
    const std::uint16_t cpu = 0x00FF;
    SimulatedLink link;
    SimOptions o;
    o.inputs_enabled = false;
    o.line_rate = line_rate;
    o.cpu = cpu;
    std::string error;
    if (!link.start(o, error)) {
        std::printf("plcsim: %s\n", error.c_str());
        return false;
    }
    if (std::uint16_t rc = link.load(36)) {
        std::printf("load_tool: %u\n", rc);
        return false;
    }
    std::vector<std::uint8_t> data(block_words * 2), back(block_words * 2);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(i * 13);
    for (int pass = 0; pass < 2; ++pass) {
        const auto in0 = link.sim().chars_in(), out0 = link.sim().chars_out();
        const unsigned pauses0 = link.sim().long_pauses();
        const double cpu0 = workbench_cpu_seconds();
        const auto t0 = std::chrono::steady_clock::now();
        std::uint16_t words = block_words;
        const std::uint16_t rc = pass == 0 ? db_write(130, 0, &words, data.data()) : db_read(130, 0, &words, back.data());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const double cpu_ms = (workbench_cpu_seconds() - cpu0) * 1000.0;
        const auto sent = link.sim().chars_in() - in0, received = link.sim().chars_out() - out0;
        const unsigned pauses = link.sim().long_pauses() - pauses0;
        std::printf("cpu %04X %-10s %-5s status %u words %u: %.1f ms, driver sent %llu, received %llu characters",
                    cpu, line_rate ? "line-rate" : "pty", pass == 0 ? "write" : "read", rc, words, ms,
                    (unsigned long long)sent, (unsigned long long)received);
        if (line_rate) {
            const double wire = double(sent + received) * char_ms + pauses * pacing_ms;
            std::printf(", wire time %.1f ms (%u pacing pauses), ratio %.3f, CPU %.2f %% of a core", wire, pauses,
                        ms / wire, 100.0 * cpu_ms / ms);
        }
        std::printf("\n");
    }
    if (back != data)
        std::printf("read back differs from what was written\n");
    if (!line_rate) {
        const auto t = link.sim().turnarounds();
        std::printf("per-character turnaround over %zu exchanges: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n",
                    t.size(), percentile(t, 0.5), percentile(t, 0.99), percentile(t, 1.0));
        const double c0 = cpu_seconds();
        const auto w0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        std::printf("idle loaded driver (and idle simulator): %.3f %% of one core\n",
                    100.0 * (cpu_seconds() - c0) / wall);
    }
    std::printf("protocol violations seen by the simulator: %u\n", link.sim().violations());
    return true;
}

} // namespace

int main()
{
    if (!SimulatedLink::driver_built()) {
        std::printf("REVE.ZIV not found in %s (set KORV_BIN)\n", SimulatedLink::driver_dir().c_str());
        return 1;
    }
    return run(false) && run(true) ? 0 : 1;
}
