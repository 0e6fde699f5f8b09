#include "console_messages.h"

#include <cstring>
#include <langinfo.h>

std::string console_text(const std::string& text, bool utf8)
{
    if (!utf8)
        return text;
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (static_cast<unsigned char>(c) == 196)
            out += "\u2500";
        else
            out += c;
    }
    return out;
}

bool locale_is_utf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

void ConsoleMessages::show(const std::string& text)
{
    std::string line = console_text(text, utf8_);
    std::fprintf(out_, "%s\n", line.c_str());
    std::fflush(out_);
}

void ConsoleMessages::wait(int, int, const std::string& text)
{
    show(text);
}

void ConsoleMessages::delay(int, int, const std::string& text, int)
{
    show(text);
}

char ConsoleMessages::ask(int, int, const std::string& text)
{
    show(text);
    return 'N';
}
