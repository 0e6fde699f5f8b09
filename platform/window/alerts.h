// Warnings the robot station's model shows the user (an exclamation box over
// the active window, captioned with the program's title). The station sets a
// receiver that shows message boxes; until then they go to stderr.
#pragma once

#include <string>

class Alerts {
public:
    virtual ~Alerts() = default;
    virtual void exclamation(const std::string& text) = 0;
};

Alerts& alerts();
// nullptr restores the stderr receiver.
void set_alerts(Alerts* receiver);
