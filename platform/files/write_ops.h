// The operations a file write goes through: making the temporary, writing,
// flushing to the disc, naming, closing, linking, renaming, syncing the
// directory and removing. The real ones by default; a test puts in its own to
// make any one of them fail (or to stop the program there).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>

namespace files {

class WriteOps {
public:
    virtual ~WriteOps() = default;
    // A new empty file in dir without a name, open for writing; nullptr with
    // errno (EOPNOTSUPP, EISDIR or EINVAL where the file system has none).
    virtual std::FILE* create_unnamed(const char* dir);
    // A new empty file made exclusively, without following links, under
    // name ("XXXXXX" at its end is replaced by the call); nullptr with errno.
    virtual std::FILE* create_named(std::string& name);
    // The file's permission bits: 0, or -1 with errno.
    virtual int set_mode(std::FILE* f, mode_t mode);
    virtual std::FILE* open(const char* path, const char* mode);
    virtual std::size_t write(const void* data, std::size_t size, std::FILE* f);
    // The stream's buffer and the file's data onto the disc: 0, or -1 with
    // errno. A file that cannot be synced (a pipe, a device) counts as done.
    virtual int flush(std::FILE* f);
    // Gives an unnamed temporary the name path: 0, or -1 with errno.
    virtual int name_temporary(std::FILE* f, const char* path);
    virtual int close(std::FILE* f);
    // A second name for a file (a hard link): 0, or -1 with errno.
    virtual int link(const char* from, const char* to);
    virtual int rename(const char* from, const char* to);
    // The directory's entries onto the disc: 0, or -1 with errno.
    virtual int sync_directory(const char* dir);
    virtual int remove(const char* path);
};

WriteOps& write_ops();
void set_write_ops(WriteOps* ops);  // nullptr: the real ones again

}  // namespace files
