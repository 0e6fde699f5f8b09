#include "disk_open.h"

#include <cerrno>

#include "files/files.h"
#include "messages.h"

namespace {

// Runs open until it succeeds, the user gives up or the failure is no disk
// error; true when it succeeded.
template <class Open>
bool retrying(const char* path, bool& aborted, Open open)
{
    aborted = false;
    for (;;) {
        errno = 0;
        if (open())
            return true;
        switch (disk_errors().failed_open(path, errno)) {
        case DiskAnswer::retry:
            continue;
        case DiskAnswer::abort:
            aborted = true;
            return false;
        case DiskAnswer::none:
            return false;
        }
    }
}

}  // namespace

std::FILE* open_retrying(const char* path, const char* mode, bool& aborted)
{
    // A read takes only a regular file: a device or FIFO may never end.
    std::FILE* f = nullptr;
    retrying(path, aborted, [&] { return (f = files::open_regular(path, mode)) != nullptr; });
    return f;
}

bool open_retrying(files::SafeWrite& out, const char* path, bool& aborted)
{
    return retrying(path, aborted, [&] { return out.open(path) == 0; });
}
