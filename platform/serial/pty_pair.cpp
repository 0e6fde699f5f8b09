/*
 * Creates a pseudo-terminal pair, opens its slave through serial_open and can publish the slave's
 * path as a symbolic link. Each member is set once its step has succeeded, so close can undo an
 * open that stopped halfway, and it can be called again without effect.
 */
#include "pty_pair.h"

#include "line_config.h"
#include "serial_line.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Replaces a symbolic link at path by one to target; refuses to touch
// anything that is not a symbolic link.
int make_link(const std::string& target, const std::string& path)
{
    struct stat st;
    // lstat looks at the link itself, so one whose target is gone is still found and replaced.
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode))
            return EEXIST;
        if (unlink(path.c_str()) != 0)
            return errno;
    }
    if (symlink(target.c_str(), path.c_str()) != 0)
        return errno;
    return 0;
}

bool link_points_at(const std::string& path, const std::string& target)
{
    char buf[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    if (n < 0)
        return false;
    // readlink writes no terminating zero, so the length comes from n.
    return std::string(buf, static_cast<std::size_t>(n)) == target;
}

} // namespace

int PtyPair::open(const std::string& link)
{
    close();
    const int m = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m < 0)
        return errno;
    const char* name = nullptr;
    if (grantpt(m) != 0 || unlockpt(m) != 0 || (name = ptsname(m)) == nullptr) {
        // Saved first, because ::close may change errno.
        const int rc = errno;
        ::close(m);
        return rc;
    }
    master_ = m;
    slave_path_ = name;
    if (int rc = serial_open(slave_path_, link_line_config(), slave_)) {
        close();
        return rc;
    }
    if (!link.empty()) {
        if (int rc = make_link(slave_path_, link)) {
            close();
            return rc;
        }
        // Recorded only after make_link succeeds: when it refuses a path, close finds link_ empty
        // and leaves that file alone.
        link_ = link;
    }
    return 0;
}

void PtyPair::close()
{
    // Another pair may have replaced the link since, so its target is compared while slave_path_
    // is still set.
    if (!link_.empty() && link_points_at(link_, slave_path_))
        unlink(link_.c_str());
    link_.clear();
    serial_close(slave_);
    serial_close(master_);
    slave_path_.clear();
}
