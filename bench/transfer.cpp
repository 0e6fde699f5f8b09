// A full send of the full-size sample project into DB130 against plcsim at
// 9600 baud, in the floating-point and the integer layout, then a compare and
// a receive of the same image, and the input read of the monitoring. For
// each: the time taken, the time its characters need on the wire (12-bit
// frames: start, 8 data, parity, 2 stop bits at 9600 baud, plus the driver's
// 200 ms pauses after every 256 bytes sent), their ratio, and the processor
// time of the workbench's side (its thread and the driver's) per second of
// the operation.
#include "fpl_reader.h"
#include "link_harness.h"
#include "link_settings.h"
#include "link_setup.h"
#include "messages.h"
#include "plc_transfer.h"
#include "workbench_cpu.h"

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr double char_ms = 12.0 * 1000.0 / 9600.0;
constexpr double pacing_ms = 200.0;

class Quiet : public CoreMessages {
public:
    void wait(int, int, const std::string& t) override { std::printf("  message: %s\n", t.c_str()); }
    void delay(int, int, const std::string&, int) override {}
    char ask(int, int, const std::string&) override { return 'Y'; }
};

// Runs f times times and prints what one run took.
void measure(Simulator& sim, const char* name, int times, const std::function<void()>& f)
{
    const auto in0 = sim.chars_in(), out0 = sim.chars_out();
    const unsigned pauses0 = sim.long_pauses();
    const double cpu0 = workbench_cpu_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i)
        f();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = workbench_cpu_seconds() - cpu0;
    const auto chars = (sim.chars_in() - in0) + (sim.chars_out() - out0);
    const unsigned pauses = sim.long_pauses() - pauses0;
    const double wire = double(chars) * char_ms + pauses * pacing_ms;
    std::printf("  %-12s %7.0f ms  %6llu characters, %2u pauses: wire %7.0f ms  ratio %.3f  CPU %.2f %% of a core\n",
        name, ms / times, (unsigned long long)(chars / times), pauses / times, wire / times, ms / wire,
        100.0 * cpu * 1000.0 / ms);
}

bool run(const char* layout, std::uint16_t words)
{
    SimulatedLink link;
    SimOptions o;
    o.inputs_enabled = false;
    o.line_rate = true;
    o.blocks.push_back({block_db, 130, words});
    std::string error;
    if (!link.start(o, error) || link.load(36) != 0 || unload_tool() != 0) {
        std::printf("plcsim: %s\n", error.c_str());
        return false;
    }
    link_tool_dir = std::filesystem::absolute(SimulatedLink::driver_dir()).string();
    SSIM = {};
    OpenFlg = 0;
    if (read_fpl("assets/projects/FULL.FPL") < 0) {
        std::printf("FULL.FPL not readable (run from the repository root)\n");
        return false;
    }
    std::snprintf(prj.projname, sizeof prj.projname, "FULL");
    prj.ModUFlg = MOD_FILE_READ;
    prj.ModWFlg = 0;
    std::printf("%s: %d inputs %d outputs %d rules\n", layout, prj.useinp, prj.useout, prj.userule);
    Simulator& sim = link.sim();
    measure(sim, "open", 1, [] { open_veltric(); });
    measure(sim, "full send", 1, [] { system_senden_veltric(); });
    measure(sim, "compare", 1, [] { system_verify_veltric(); });
    measure(sim, "receive", 1, [] { system_empfangen_veltric(); });
    float values[MAX_INPUTS];
    measure(sim, "input read", 20, [&values] { input_veltric(values); });
    std::printf("  (IntFlg %d)\n", IntFlg);
    close_veltric();
    return true;
}

} // namespace

int main()
{
    static Quiet quiet;
    set_core_messages(&quiet);
    if (!SimulatedLink::driver_built()) {
        std::printf("REVE.ZIV is not built (set KORV_BIN to the build's bin directory)\n");
        return 1;
    }
    const bool ok = run("floating point", 1600) && run("integer", 1300);
    return ok ? 0 : 1;
}
