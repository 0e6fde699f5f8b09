// A simulated PLC on a pseudo-terminal, served on its own thread, with the
// real link library and REVE.ZIV loaded against it.
#pragma once

#include "link_library.h"
#include "pty_pair.h"
#include "simulator.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

// The link's own reply time-out, as the library sets it up: 36 ticks, about
// 2 s. Tests that wait for the simulator give it that long, as the driver
// gives a PLC; only a machine stalled that long could fail them.
inline constexpr std::uint16_t link_timeout = 36;
inline constexpr std::chrono::milliseconds link_timeout_ms{2000};

// In a test that needs the driver (its body or SetUp): a build that was to
// make REVE.ZIV and did not fails the test; only a build without the driver
// at all skips it.
#define REQUIRE_LINK_DRIVER()                                                                   \
    do {                                                                                        \
        if (!SimulatedLink::driver_built()) {                                                   \
            if (SimulatedLink::driver_in_build)                                                 \
                FAIL() << "the build makes REVE.ZIV, but " << SimulatedLink::driver_dir()      \
                       << " holds none";                                                        \
            GTEST_SKIP() << "this build makes no REVE.ZIV";                                    \
        }                                                                                       \
    } while (0)

class SimulatedLink {
public:
    // Starts the simulator; false when the pseudo-terminal cannot be made.
    // link: the path the driver reaches it by; empty for a new one.
    bool start(SimOptions options, std::string& error, std::string link = "")
    {
        sim_ = std::make_unique<Simulator>(options);
        if (!sim_->setup(error))
            return false;
        // The driver reaches us through a link of our own: once we close, a
        // driver that opens the line again finds nothing there, never the
        // pseudo-terminal that another test got under the same number.
        static int links = 0;
        if (link.empty())
            link = "/tmp/korv-plc-" + std::to_string(getpid()) + "-" + std::to_string(++links);
        if (int rc = pty_.open(link)) {
            error = "pty: " + std::to_string(rc);
            return false;
        }
        if (pipe(stop_) != 0)
            return false;
        thread_ = std::thread([this] { sim_->run(pty_.master(), stop_[0]); });
        return true;
    }

    // The driver beside the other programs of the build.
    static std::string driver_dir()
    {
        const char* bin = std::getenv("KORV_BIN");
        return bin ? bin : "build/bin";
    }
    static bool driver_built() { return std::filesystem::exists(driver_dir() + "/REVE.ZIV"); }
    // Whether this build makes REVE.ZIV at all.
    static constexpr bool driver_in_build = KORV_DRIVER_IN_BUILD;

    // Loads the driver on interface 1, reaching the simulator through REVE_COM1.
    std::uint16_t load(std::uint16_t timeout_ticks)
    {
        setenv("REVE_COM1", pty_.link().c_str(), 1);
        timeout_var = timeout_ticks;
        return load_tool_from(std::filesystem::absolute(driver_dir()).string(), 1);
    }

    void stop()
    {
        if (tool_inst == 1)
            unload_tool();
        detach_line();
    }
    ~SimulatedLink() { stop(); }

    // Stops the simulator and closes our side of the line: the driver then
    // sees a hung-up pseudo-terminal.
    void detach_line()
    {
        if (thread_.joinable()) {
            [[maybe_unused]] ssize_t n = write(stop_[1], "x", 1);
            thread_.join();
            close(stop_[0]);
            close(stop_[1]);
        }
        pty_.close();
    }

    Simulator& sim() { return *sim_; }
    // Characters the driver has sent that the simulator has not read yet.
    int unread() const
    {
        int n = 0;
        return ioctl(pty_.master(), FIONREAD, &n) == 0 ? n : -1;
    }

private:
    std::unique_ptr<Simulator> sim_;
    PtyPair pty_;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};
