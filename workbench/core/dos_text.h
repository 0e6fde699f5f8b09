// Formatted text with DOS line ends, as a DOS program's text-mode stream
// writes it: every "\n" of the text goes out as CR LF.
#pragma once

#include <cstdio>

class DosText {
public:
    explicit DosText(std::FILE* out) : out_(out) {}

    void put(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // True while every write so far succeeded.
    bool ok() const { return ok_ && !std::ferror(out_); }

private:
    void write(const char* text, std::size_t length);

    std::FILE* out_;
    bool ok_ = true;
};
