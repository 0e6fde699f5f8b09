#include "safe_write.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "write_ops.h"

namespace files {

namespace {

// Longest part of a file name kept in a temporary's name, so that the name
// stays within the system's limit.
constexpr std::size_t kNamePart = 200;
constexpr int kMaxLinks = 40;

std::string directory_part(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_part(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// path with its symbolic links followed to the file they lead to (which
// need not exist). false with errno.
bool follow_links(const std::string& path, std::string& out)
{
    out = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (lstat(out.c_str(), &st) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(st.st_mode))
            return true;
        if (hops == kMaxLinks) {
            errno = ELOOP;
            return false;
        }
        char buffer[PATH_MAX];
        const ssize_t n = readlink(out.c_str(), buffer, sizeof buffer - 1);
        if (n < 0)
            return false;
        const std::string link(buffer, static_cast<std::size_t>(n));
        out = link[0] == '/' ? link : directory_part(out) + "/" + link;
    }
}

std::string temporary_prefix(const std::string& dir, const std::string& base)
{
    return dir + "/." + base.substr(0, kNamePart) + "~";
}

std::string temporary_name(const std::string& dir, const std::string& base, const char* suffix)
{
    return temporary_prefix(dir, base) + std::to_string(getpid()) + "-" + suffix;
}

std::string random_suffix()
{
    static std::mt19937 gen{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string s(6, 'x');
    for (char& c : s)
        c = letters[gen() % (sizeof letters - 1)];
    return s;
}

// Removes the temporaries of base in dir that a program which no longer
// runs (or this one, in a write that could not clean up) left behind.
void sweep(const std::string& dir, const std::string& base)
{
    const std::string prefix = base_part(temporary_prefix(dir, base));
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || *end != '-' || std::strlen(end + 1) != 6)
            continue;
        if (pid == getpid() || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
            ::unlink((dir + "/" + name).c_str());
    }
    closedir(d);
}

// Copies the file at from into out through the write operations.
bool copy_into(const std::string& from, std::FILE* out)
{
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in)
        return false;
    char buffer[16384];
    bool ok = true;
    std::size_t n = 0;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        ok = write_ops().write(buffer, n, out) == n;
    ok = ok && !std::ferror(in);
    const int error = errno;
    std::fclose(in);
    errno = error;
    return ok;
}

// Keeps the file at target as backup: a second name made beside the backup
// takes the backup's name at once. Where the file system has no second
// names, a copy is written instead.
int make_backup(const std::string& target, const std::string& backup)
{
    // A backup that is the file itself (an earlier write stopped after
    // making it) is kept as it is: renaming a second name of a file over the
    // first does nothing.
    struct stat file {}, old {};
    if (stat(target.c_str(), &file) == 0 && lstat(backup.c_str(), &old) == 0 && file.st_dev == old.st_dev &&
        file.st_ino == old.st_ino)
        return 0;
    const std::string dir = directory_part(backup);
    const std::string temporary = temporary_name(dir, base_part(backup), random_suffix().c_str());
    if (write_ops().link(target.c_str(), temporary.c_str()) != 0) {
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS && errno != EXDEV)
            return -1;
        return write_safely(backup, [&](std::FILE* f) { return copy_into(target, f); });
    }
    if (write_ops().rename(temporary.c_str(), backup.c_str()) != 0) {
        const int error = errno;
        write_ops().remove(temporary.c_str());
        errno = error;
        return -1;
    }
    return 0;
}

mode_t new_file_mode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void ignore_size_limit_signal()
{
    signal(SIGXFSZ, SIG_IGN);
}

SafeWrite::~SafeWrite()
{
    abandon();
}

void SafeWrite::clear()
{
    file_ = nullptr;
    temporary_.clear();
    backup_.clear();
    in_place_ = false;
}

int SafeWrite::open(const std::string& path, bool keep)
{
    abandon();
    ignore_size_limit_signal();
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    if (!follow_links(path, target_))
        return -1;
    struct stat st {};
    const bool exists = stat(target_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // A device cannot be replaced, only written.
        file_ = write_ops().open(target_.c_str(), keep ? "a" : "w");
        in_place_ = file_ != nullptr;
        return file_ ? 0 : -1;
    }
    dir_ = directory_part(target_);
    const std::string base = base_part(target_);
    sweep(dir_, base);
    file_ = write_ops().create_unnamed(dir_.c_str());
    // Only a file system without unnamed files takes the named way.
    if (!file_ && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        std::string name = temporary_name(dir_, base, "XXXXXX");
        if ((file_ = write_ops().create_named(name)))
            temporary_ = name;
    }
    if (!file_)
        return -1;
    bool ok = write_ops().set_mode(file_, exists ? st.st_mode & 07777 : new_file_mode()) == 0;
    if (ok && keep && exists)
        ok = copy_into(target_, file_);
    if (!ok) {
        const int error = errno;
        abandon();
        errno = error;
        return -1;
    }
    return 0;
}

void SafeWrite::keep_backup(const std::string& backup)
{
    backup_ = backup;
    sweep(directory_part(backup), base_part(backup));
}

void SafeWrite::abandon()
{
    if (file_) {
        write_ops().close(file_);
        if (!temporary_.empty())
            write_ops().remove(temporary_.c_str());
    }
    clear();
}

// Gives the unnamed temporary a name beside the target.
bool SafeWrite::name_temporary()
{
    const std::string base = base_part(target_);
    for (int tries = 0; tries < 100; ++tries) {
        const std::string name = temporary_name(dir_, base, random_suffix().c_str());
        if (write_ops().name_temporary(file_, name.c_str()) == 0) {
            temporary_ = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

int SafeWrite::commit()
{
    if (!file_) {
        errno = EBADF;
        return -1;
    }
    bool ok = write_ops().flush(file_) == 0 && (in_place_ || !temporary_.empty() || name_temporary());
    int error = errno;
    if (write_ops().close(file_) != 0 && ok) {
        ok = false;
        error = errno;
    }
    file_ = nullptr;
    struct stat st {};
    if (ok && !in_place_ && !backup_.empty() && lstat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        ok = make_backup(target_, backup_) == 0;
        error = errno;
    }
    if (ok && !in_place_) {
        ok = write_ops().rename(temporary_.c_str(), target_.c_str()) == 0;
        error = errno;
    }
    if (!ok) {
        if (!temporary_.empty())
            write_ops().remove(temporary_.c_str());
        clear();
        errno = error;
        return -1;
    }
    const bool synced = in_place_ || write_ops().sync_directory(dir_.c_str()) == 0;
    clear();
    return synced ? 0 : -1;
}

int write_safely(const std::string& path, const std::function<bool(std::FILE*)>& write)
{
    SafeWrite w;
    if (w.open(path) != 0)
        return -1;
    errno = 0;
    if (!write(w.stream()) || std::ferror(w.stream())) {
        const int error = errno ? errno : EIO;
        w.abandon();
        errno = error;
        return -1;
    }
    return w.commit();
}

int write_safely(const std::string& path, const std::string& data)
{
    return write_safely(path, [&](std::FILE* f) { return write_ops().write(data.data(), data.size(), f) == data.size(); });
}

}  // namespace files
