#include "write_ops.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace files {

int WriteOps::make_temporary(char* name_template)
{
    const int fd = mkstemp(name_template);
    if (fd < 0)
        return -1;
    ::close(fd);
    return 0;
}

std::FILE* WriteOps::open(const char* path, const char* mode)
{
    return std::fopen(path, mode);
}

std::size_t WriteOps::write(const void* data, std::size_t size, std::FILE* f)
{
    return std::fwrite(data, 1, size, f);
}

int WriteOps::flush(std::FILE* f)
{
    if (std::fflush(f) != 0)
        return -1;
    if (fsync(fileno(f)) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        return -1;
    return 0;
}

int WriteOps::close(std::FILE* f)
{
    return std::fclose(f);
}

int WriteOps::rename(const char* from, const char* to)
{
    return std::rename(from, to);
}

int WriteOps::remove(const char* path)
{
    return ::unlink(path);
}

namespace {
WriteOps real_ops;
WriteOps* current = &real_ops;
}  // namespace

WriteOps& write_ops()
{
    return *current;
}

void set_write_ops(WriteOps* ops)
{
    current = ops ? ops : &real_ops;
}

}  // namespace files
