#include "event_pump.h"

namespace {

EventPump* current = nullptr;

}  // namespace

void serve_events()
{
    if (current) current->serve();
}

void set_event_pump(EventPump* pump)
{
    current = pump;
}
