// The core's messages on a terminal: each box becomes its text on stderr.
#pragma once

#include <cstdio>
#include <string>

#include "messages.h"

// The workbench's box-drawing line (code 196 of the DOS character set) as
// U+2500 when utf8 is set; every other byte stands as it is.
std::string console_text(const std::string& text, bool utf8);

// True when the C library's character set (after setlocale) is UTF-8.
bool locale_is_utf8();

class ConsoleMessages : public CoreMessages {
public:
    ConsoleMessages(std::FILE* out, bool utf8) : out_(out), utf8_(utf8) {}

    void wait(int x, int y, const std::string& text) override;
    void delay(int x, int y, const std::string& text, int ms) override;
    // Nobody is there to answer: every question gets 'N'.
    char ask(int x, int y, const std::string& text) override;

private:
    void show(const std::string& text);

    std::FILE* out_;
    bool utf8_;
};
