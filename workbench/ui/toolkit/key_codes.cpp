#include "key_codes.h"

#include <cctype>

int key_upper(int code)
{
    return code > 0 && code < 256 ? std::toupper(static_cast<unsigned char>(code)) : code;
}
