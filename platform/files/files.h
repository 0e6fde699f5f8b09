// Directories, names and failures of file operations, the way the workbench
// needs them: DOS names are case-insensitive, so a name is matched against
// the directory's entries without regard to case.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace files {

// The entry of dir whose name equals name without regard to ASCII case (an
// exact match wins); empty when there is none. dir "" is the current one.
std::string find_nocase(const std::string& dir, const std::string& name);

// dir + "/" + the entry found by find_nocase for the last component of path,
// or path unchanged when no entry matches.
std::string resolve_nocase(const std::string& path);

// True when name matches the DOS pattern ('*', '?'; "*.*" matches every
// name) without regard to case.
bool pattern_match(const std::string& pattern, const std::string& name);

struct Listing {
    std::vector<std::string> files;  // regular files matching the pattern
    std::vector<std::string> dirs;   // subdirectories, ".." included, "." not
};
// Lists the current directory; hidden entries (a leading '.') are left out,
// except "..". 0, or the errno value of the failure.
int list_directory(const std::string& pattern, Listing& out);

// The current directory, ending in "/".
std::string current_directory();
// Makes dir the current directory: 0, or the errno value of the failure.
int change_directory(const std::string& dir);
// Whether path names a regular file (through links); false for anything
// else and for a name that cannot be looked up.
bool is_regular_file(const std::string& path);
// Whether dir is a directory the program may enter.
bool can_enter(const std::string& dir);
// The directory part of path made absolute ("/" ends it).
std::string directory_of(const std::string& path);

// The disk-error code (0..14 of the workbench's table) for a failure that the
// user may want to retry, or -1 when errno says the name is simply wrong
// (no such file or directory, not a directory, ...).
int disk_error_code(int error, bool writing);

// Opens path for reading (mode "r" or "rb") only when it names a regular
// file: reading a device, a FIFO or a directory may never end or may wait for
// a writer. nullptr with errno EISDIR or EINVAL for those (the open's own
// errno when it fails); a FIFO is refused without waiting.
std::FILE* open_regular(const char* path, const char* mode);
// The largest file read whole.
constexpr long kMaxWholeFile = 16L * 1024 * 1024;
// The whole contents of a regular file, read as open_regular opens it;
// false with errno, EFBIG for a file larger than kMaxWholeFile.
bool read_regular(const char* path, std::string& text);
// Why read_regular failed, for a message: the system's text, or the limit.
std::string read_failure(int error);

}  // namespace files
