#include "checked_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "command_line.h"
#include "files/safe_write.h"

namespace cli {

void check_output_from_start()
{
    files::ignore_size_limit_signal();
}

int help_or_version(const char* program, bool help, const char* usage, const char* details)
{
    if (help)
        std::printf("%s%s", usage, details);
    else
        std::printf("%s\n", version_text(program).c_str());
    return finish(program, 0);
}

int finish(const char* program, int status)
{
    // A write that failed just before tells its reason here.
    const int hint = errno;
    const bool earlier = std::ferror(stdout) != 0;
    errno = 0;
    // What is still buffered goes out now; closing may still fail.
    const bool flushed = std::fflush(stdout) == 0;
    int reason = errno;
    const bool closed = std::fclose(stdout) == 0;
    if (!reason)
        reason = errno;
    if (!reason && earlier)
        reason = hint;
    if (!earlier && flushed && closed)
        return status;
    std::fprintf(stderr, "%s: cannot write the output: %s\n", program,
                 reason ? std::strerror(reason) : "a write failed");
    return 1;
}

}  // namespace cli
