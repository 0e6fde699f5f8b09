// The core's way of showing a message to the user. The workbench implements it
// with its modal message boxes; the command-line tools print to stderr.
#pragma once

#include <string>

class CoreMessages {
public:
    virtual ~CoreMessages() = default;

    // Shows text in a box at (x, y) and waits until the user confirms it.
    virtual void wait(int x, int y, const std::string& text) = 0;
    // Shows text in a box at (x, y) for ms milliseconds.
    virtual void delay(int x, int y, const std::string& text, int ms) = 0;
    // Asks a yes/no question at (x, y); returns 'Y' or 'N'.
    virtual char ask(int x, int y, const std::string& text) = 0;
};

// Writes each message to stderr; questions are answered with 'N'.
class StderrMessages : public CoreMessages {
public:
    void wait(int x, int y, const std::string& text) override;
    void delay(int x, int y, const std::string& text, int ms) override;
    char ask(int x, int y, const std::string& text) override;
};

// The receiver of the core's messages; a StderrMessages until one is set.
CoreMessages& core_messages();
void set_core_messages(CoreMessages* receiver);
