// Write operations that go wrong on demand: operation number fail_at (from
// 1) fails with errno error (with sticky, every later one too), or the
// program is killed there. A failing write still writes half, as a full disc
// does; a failing close still releases the stream. Without unnamed, the file
// system has no unnamed files; without links, no second names.
#pragma once

#include <signal.h>

#include <cerrno>
#include <string>

#include "files/write_ops.h"

namespace files {

class FaultyOps : public WriteOps {
public:
    int fail_at = 0;
    bool sticky = false;
    bool kill = false;
    int error = ENOSPC;
    int count = 0;
    bool unnamed = true;
    bool links = true;

    std::FILE* create_unnamed(const char* dir) override
    {
        if (fails())
            return nullptr;
        if (!unnamed) {
            errno = EOPNOTSUPP;
            return nullptr;
        }
        return WriteOps::create_unnamed(dir);
    }
    std::FILE* create_named(std::string& name) override { return fails() ? nullptr : WriteOps::create_named(name); }
    int set_mode(std::FILE* f, mode_t mode) override { return fails() ? -1 : WriteOps::set_mode(f, mode); }
    std::FILE* open(const char* path, const char* mode) override
    {
        return fails() ? nullptr : WriteOps::open(path, mode);
    }
    std::size_t write(const void* data, std::size_t size, std::FILE* f) override
    {
        if (!fails())
            return WriteOps::write(data, size, f);
        const std::size_t half = WriteOps::write(data, size / 2, f);
        errno = error;
        return half;
    }
    int flush(std::FILE* f) override { return fails() ? -1 : WriteOps::flush(f); }
    int name_temporary(std::FILE* f, const char* path) override
    {
        return fails() ? -1 : WriteOps::name_temporary(f, path);
    }
    int close(std::FILE* f) override
    {
        if (!fails())
            return WriteOps::close(f);
        WriteOps::close(f);
        errno = error;
        return -1;
    }
    int link(const char* from, const char* to) override
    {
        if (fails())
            return -1;
        if (!links) {
            errno = EPERM;
            return -1;
        }
        return WriteOps::link(from, to);
    }
    int rename(const char* from, const char* to) override { return fails() ? -1 : WriteOps::rename(from, to); }
    int sync_directory(const char* dir) override { return fails() ? -1 : WriteOps::sync_directory(dir); }
    int remove(const char* path) override { return fails() ? -1 : WriteOps::remove(path); }

private:
    bool fails()
    {
        ++count;
        if (fail_at == 0 || count < fail_at || (count > fail_at && !sticky))
            return false;
        if (kill)
            raise(SIGKILL);
        errno = error;
        return true;
    }
};

}  // namespace files
