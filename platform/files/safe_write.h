// Writing a user's file so that no failure and no end of the program, at any
// moment, loses it: the new text goes into a temporary beside the file and
// takes the file's name only once it is complete on the disc. Until then the
// name keeps the previous file; a failure removes the temporary.
//
// Temporaries are named ".NAME~PID-XXXXXX" in the file's directory, and only
// for the moment before they take the name where the file system has
// unnamed files. One left behind by a program that was killed in that moment
// is removed by the next write of the same name.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <string>

namespace files {

class SafeWrite {
public:
    SafeWrite() = default;
    SafeWrite(const SafeWrite&) = delete;
    SafeWrite& operator=(const SafeWrite&) = delete;
    ~SafeWrite();  // abandons what was not committed

    // Starts writing path. A symbolic link is written through: the file it
    // leads to is replaced and the link stays. With keep, the new text
    // starts as a copy of what the file holds (a log that grows). A device
    // or FIFO is written in place. 0, or -1 with errno (EISDIR for a
    // directory).
    int open(const std::string& path, bool keep = false);
    std::FILE* stream() const { return file_; }
    // The file as the name holds it now becomes backup when the new one
    // takes its place; an older backup is replaced at once, never removed
    // first. Call after open.
    void keep_backup(const std::string& backup);
    // Flushes and syncs the temporary, keeps the backup, puts the temporary
    // at the name and syncs the directory: 0, or -1 with errno. On failure
    // the temporary is gone and the name still holds the previous file (the
    // backup then holds it too, when it had been made already).
    int commit();
    // Drops what was written; the file stays as it was.
    void abandon();
    // The file that is written: the path, followed through its links.
    const std::string& target() const { return target_; }

private:
    void clear();
    bool name_temporary();

    std::FILE* file_ = nullptr;
    std::string target_, dir_, temporary_, backup_;
    bool in_place_ = false;
};

// The whole of a write through SafeWrite: write gets the stream and returns
// false when it failed. 0, or -1 with errno.
int write_safely(const std::string& path, const std::function<bool(std::FILE*)>& write);
int write_safely(const std::string& path, const std::string& data);

// A file-size limit makes writes fail (EFBIG) instead of ending the program.
void ignore_size_limit_signal();

}  // namespace files
