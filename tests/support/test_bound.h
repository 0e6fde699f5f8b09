// Bounds for tests, so that none can hang until the test runner's time-out:
// every test runs under a watchdog that ends the program with a message once
// the test has run past its bound, and a test that waits for something waits
// with a bound of its own.
#pragma once

#include <chrono>
#include <functional>
#include <sys/types.h>

namespace korv {

// What a test may take before the watchdog ends it, not counting the time
// it waits for a processor on a busy machine (up to as long again):
// generous, since only a test that hangs ever meets it.
inline constexpr std::chrono::seconds default_test_bound{120};

// Sets the bound of the running test, counted from its start (for the few
// tests that run long by design).
void set_test_bound(std::chrono::seconds bound);

// Polls done until it holds or bound has passed; false at the bound. For
// waits on other threads and processes, whose speed depends on the machine's
// load: the bound only ever matters when the awaited thing never happens.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds bound);

// What /proc says of a process: its state letter (0 when it is gone), its
// parent and its processor time in clock ticks.
struct ProcessStat {
    char state = 0;
    pid_t parent = 0;
    long ticks = 0;
};
ProcessStat process_stat(pid_t pid);

// Waits at most bound for the child pid to end and gives its wait status; at
// the bound it kills the child, reaps it and returns false.
bool wait_for_exit(pid_t pid, int& status, std::chrono::milliseconds bound);

}  // namespace korv
