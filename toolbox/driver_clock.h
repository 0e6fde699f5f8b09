// The driver thread's time: the monotonic clock in REVE.ZIV; tests and the
// fuzzer put a virtual one in its place, which a virtual line moves on.
#pragma once

#include <chrono>

class DriverClock {
public:
    using time_point = std::chrono::steady_clock::time_point;
    virtual ~DriverClock() = default;
    virtual time_point now() = 0;
    // The driver's blocking pauses (line breaks, pacing).
    virtual void sleep(std::chrono::milliseconds ms) = 0;
};

// The monotonic clock and real sleeping.
DriverClock& steady_driver_clock();
