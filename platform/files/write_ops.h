// The operations a file write goes through: creating, writing, flushing to
// the disc, closing, renaming and removing. The real ones by default; a test
// puts in its own to make any one of them fail.
#pragma once

#include <cstddef>
#include <cstdio>

namespace files {

class WriteOps {
public:
    virtual ~WriteOps() = default;
    // mkstemp, closing the descriptor again: 0, or -1 with errno.
    virtual int make_temporary(char* name_template);
    virtual std::FILE* open(const char* path, const char* mode);
    virtual std::size_t write(const void* data, std::size_t size, std::FILE* f);
    // The stream's buffer and the file's data onto the disc: 0, or -1 with
    // errno. A file that cannot be synced (a pipe, a device) counts as done.
    virtual int flush(std::FILE* f);
    virtual int close(std::FILE* f);
    virtual int rename(const char* from, const char* to);
    virtual int remove(const char* path);
};

WriteOps& write_ops();
void set_write_ops(WriteOps* ops);  // nullptr: the real ones again

}  // namespace files
