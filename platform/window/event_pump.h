// Serving the window system from inside a long operation. The operations
// (simulation, homing, execution) call serve_events() at least every
// ServePeriodNs; the station installs a pump that handles what is pending
// (painting, exposure, the window manager's ping) and lets only the Stop
// command through of the user's input. Without a pump, serving does nothing.
#pragma once

#include <cstdint>

constexpr std::int64_t ServePeriodNs = 20'000'000;

class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void serve() = 0;
};

void serve_events();
// nullptr: nothing serves.
void set_event_pump(EventPump* pump);
