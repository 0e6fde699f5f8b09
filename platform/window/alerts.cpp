#include "alerts.h"

#include <cstdio>

namespace {

class StderrAlerts : public Alerts {
public:
    void exclamation(const std::string& text) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
};

StderrAlerts stderr_alerts;
Alerts* receiver = &stderr_alerts;

}

Alerts& alerts()
{
    return *receiver;
}

void set_alerts(Alerts* r)
{
    receiver = r ? r : &stderr_alerts;
}
