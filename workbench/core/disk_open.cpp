#include "disk_open.h"

#include <cerrno>

#include "files/files.h"
#include "files/write_ops.h"
#include "messages.h"

std::FILE* open_retrying(const char* path, const char* mode, bool& aborted)
{
    aborted = false;
    for (;;) {
        errno = 0;
        // A read takes only a regular file: a device or FIFO may never end.
        std::FILE* f = mode[0] == 'r' ? files::open_regular(path, mode) : files::write_ops().open(path, mode);
        if (f)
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
