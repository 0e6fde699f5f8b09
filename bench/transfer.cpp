// A full send of the full-size sample project into DB130 against plcsim at
// 9600 baud, in the floating-point and the integer layout, then a compare and
// a receive of the same image, and the input read of the monitoring.
#include "fpl_reader.h"
#include "link_harness.h"
#include "link_settings.h"
#include "link_setup.h"
#include "messages.h"
#include "plc_transfer.h"

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

class Quiet : public CoreMessages {
public:
    void wait(int, int, const std::string& t) override { std::printf("  message: %s\n", t.c_str()); }
    void delay(int, int, const std::string&, int) override {}
    char ask(int, int, const std::string&) override { return 'Y'; }
};

double timed_ms(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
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
    const double open_ms = timed_ms([] { open_veltric(); });
    const double send_ms = timed_ms([] { system_senden_veltric(); });
    const double verify_ms = timed_ms([] { system_verify_veltric(); });
    const double receive_ms = timed_ms([] { system_empfangen_veltric(); });
    float values[MAX_INPUTS];
    const double input_ms = timed_ms([&values] {
        for (int i = 0; i < 20; ++i)
            input_veltric(values);
    }) / 20;
    std::printf("%-15s %2d inputs %d outputs %2d rules: open %6.0f ms, full send %6.0f ms, compare %6.0f ms, "
                "receive %6.0f ms, input read %4.0f ms (IntFlg %d)\n",
        layout, prj.useinp, prj.useout, prj.userule, open_ms, send_ms, verify_ms, receive_ms, input_ms, IntFlg);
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
