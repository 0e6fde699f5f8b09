#include "files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <climits>
#include <strings.h>

namespace files {

std::string find_nocase(const std::string& dir, const std::string& name)
{
    if (name.empty())
        return {};
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return {};
    std::string found;
    while (const dirent* e = readdir(d)) {
        if (name == e->d_name) {
            found = name;
            break;
        }
        if (found.empty() && strcasecmp(name.c_str(), e->d_name) == 0)
            found = e->d_name;
    }
    closedir(d);
    return found;
}

std::string resolve_nocase(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string found = find_nocase(dir.empty() ? "." : dir, name);
    return found.empty() ? path : dir + found;
}

bool pattern_match(const std::string& pattern, const std::string& name)
{
    if (pattern == "*.*" || pattern == "*")
        return true;
    return fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) == 0;
}

int list_directory(const std::string& pattern, Listing& out)
{
    out = {};
    errno = 0;
    DIR* d = opendir(".");
    if (!d)
        return errno ? errno : EIO;
    const bool root = current_directory() == "/";
    errno = 0;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || (name == ".." && root))
            continue;
        if (name[0] == '.' && name != "..")
            continue;
        struct stat st {};
        if (stat(name.c_str(), &st) != 0)
            continue;  // a dangling link is no entry
        if (S_ISDIR(st.st_mode))
            out.dirs.push_back(name);
        else if (S_ISREG(st.st_mode) && pattern_match(pattern, name))
            out.files.push_back(name);
        errno = 0;
    }
    const int error = errno;
    closedir(d);
    return error;
}

std::string current_directory()
{
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer))
        return "./";
    std::string dir = buffer;
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

int change_directory(const std::string& dir)
{
    return chdir(dir.c_str()) == 0 ? 0 : errno;
}

bool is_regular_file(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool can_enter(const std::string& dir)
{
    struct stat st {};
    return !dir.empty() && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(dir.c_str(), X_OK) == 0;
}

std::string directory_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return current_directory();
    const std::string dir = path.substr(0, slash + 1);
    return dir[0] == '/' ? dir : current_directory() + dir;
}

int disk_error_code(int error, bool writing)
{
    switch (error) {
    case EROFS:
        return 0;  // "Attempt, to write on a read only disc"
    case EACCES:
    case EPERM:
        return writing ? 0 : 11;  // read only / "Reading fault"
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return 10;  // "Writing fault"
    case EIO:
        return writing ? 10 : 11;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case EBUSY:
        return 2;  // "Disc drive or device not ready"
    case ETXTBSY:
        return 14;  // "Violation of the file sharing"
    case EMFILE:
    case ENFILE:
        return 5;  // "Incorrect demand"
    default:
        return -1;
    }
}

std::FILE* open_regular(const char* path, const char* mode)
{
    // Non-blocking, so a FIFO nobody writes to is seen before anything waits.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = error;
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    std::FILE* f = flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? nullptr : fdopen(fd, mode);
    if (!f) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return f;
}

bool read_regular(const char* path, std::string& text)
{
    std::FILE* f = open_regular(path, "rb");
    if (!f)
        return false;
    text.clear();
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() <= kMaxWholeFile)
        text.append(buffer, n);
    const bool too_large = text.size() > kMaxWholeFile;
    const bool ok = !std::ferror(f) && !too_large;
    const int error = too_large ? EFBIG : errno;
    std::fclose(f);
    if (!ok) {
        text.clear();
        errno = error;
    }
    return ok;
}

std::string read_failure(int error)
{
    if (error == EFBIG)
        return "larger than " + std::to_string(kMaxWholeFile / (1024 * 1024)) + " MiB";
    return std::strerror(error);
}

}  // namespace files
