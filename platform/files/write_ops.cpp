/*
 * Carries out the steps of a file write with stdio and POSIX calls, behind one replaceable object
 * that write_ops() hands out. Failures are reported through errno, so cleanup after a failed call
 * preserves its value.
 */
#include "write_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace files {

namespace {

std::FILE* stream_of(int fd)
{
    // On success the stream owns fd; on failure fd is closed here, so the caller has nothing to
    // release.
    std::FILE* f = fdopen(fd, "w");
    if (!f) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return f;
}

}  // namespace

std::FILE* WriteOps::create_unnamed(const char* dir)
{
    // Without a name the file vanishes when closed, unless name_temporary has linked it first.
    const int fd = ::open(dir, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    return fd < 0 ? nullptr : stream_of(fd);
}

std::FILE* WriteOps::create_named(std::string& name)
{
    // The call writes the chosen name into the caller's string.
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    return fd < 0 ? nullptr : stream_of(fd);
}

int WriteOps::set_mode(std::FILE* f, mode_t mode)
{
    return fchmod(fileno(f), mode);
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
    // The stream's buffer must reach the kernel first, or fsync would miss that data.
    if (std::fflush(f) != 0)
        return -1;
    if (fsync(fileno(f)) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        return -1;
    return 0;
}

int WriteOps::name_temporary(std::FILE* f, const char* path)
{
    // Linking the descriptor itself needs a privilege; its entry in /proc
    // does not.
    const std::string self = "/proc/self/fd/" + std::to_string(fileno(f));
    // The flag makes linkat follow the /proc link to the open file. An existing path is not
    // replaced; the call fails with EEXIST.
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW);
}

int WriteOps::close(std::FILE* f)
{
    return std::fclose(f);
}

int WriteOps::link(const char* from, const char* to)
{
    return ::link(from, to);
}

int WriteOps::rename(const char* from, const char* to)
{
    return std::rename(from, to);
}

int WriteOps::sync_directory(const char* dir)
{
    const int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int r = fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP ? -1 : 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return r;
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
    // The object is not owned, so it must outlive its use here.
    current = ops ? ops : &real_ops;
}

}  // namespace files
