#include "dos_text.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "files/write_ops.h"

void DosText::put(const char* format, ...)
{
    char small[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        ok_ = false;
        return;
    }
    if (static_cast<std::size_t>(n) < sizeof small) {
        write(small, n);
        return;
    }
    std::string big(n + 1, '\0');
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    write(big.data(), n);
}

void DosText::write(const char* text, std::size_t length)
{
    const char* end = text + length;
    while (text < end) {
        const char* nl = static_cast<const char*>(std::memchr(text, '\n', end - text));
        std::size_t run = (nl ? nl : end) - text;
        if (run && files::write_ops().write(text, run, out_) != run)
            ok_ = false;
        if (!nl)
            break;
        if (files::write_ops().write("\r\n", 2, out_) != 2)
            ok_ = false;
        text = nl + 1;
    }
}
