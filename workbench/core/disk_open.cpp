#include "disk_open.h"

#include <cerrno>

#include "messages.h"

std::FILE* open_retrying(const char* path, const char* mode, bool& aborted)
{
    aborted = false;
    for (;;) {
        errno = 0;
        if (std::FILE* f = std::fopen(path, mode))
            return f;
        switch (disk_errors().failed_open(path, errno)) {
        case DiskAnswer::retry:
            continue;
        case DiskAnswer::abort:
            aborted = true;
            return nullptr;
        case DiskAnswer::none:
            return nullptr;
        }
    }
}
