#include "local_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace files {

namespace {

bool make_address(const char* path, sockaddr_un& address)
{
    address = sockaddr_un{};
    if (path == nullptr || *path == '\0' || std::strlen(path) >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path);
    return true;
}

}  // namespace

int local_connect(const char* path)
{
    sockaddr_un address;
    if (!make_address(path, address)) return -1;
    // Non-blocking, so that a service whose queue is full is not waited for.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int local_read(int fd, void* data, std::size_t n, int timeout_ms)
{
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms);
    auto* p = static_cast<unsigned char*>(data);
    std::size_t got = 0;
    while (got < n) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) return -1;
        pollfd pfd{fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return -1;
        const ssize_t r = ::read(fd, p + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return -1;
        got += static_cast<std::size_t>(r);
    }
    return 0;
}

int local_write(int fd, const void* data, std::size_t n)
{
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t sent = 0;
    while (sent < n) {
        const ssize_t w = ::send(fd, p + sent, n - sent, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return -1;
        sent += static_cast<std::size_t>(w);
    }
    return 0;
}

void local_close(int fd)
{
    if (fd >= 0) ::close(fd);
}

bool local_peer_of(int fd, local_peer& peer)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return false;
    peer.pid = credentials.pid;
    peer.uid = credentials.uid;
    peer.gid = credentials.gid;
    return true;
}

int local_listen(const char* path)
{
    sockaddr_un address;
    if (!make_address(path, address)) return -1;
    struct stat st{};
    if (::lstat(path, &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) return -1;
        // A socket that still answers belongs to a running service.
        const int probe = local_connect(path);
        if (probe >= 0) {
            ::close(probe);
            return -1;
        }
        ::unlink(path);
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // The socket's own mode, less the umask, is what bind gives the file: so
    // it is never reachable by others, not even for a moment. The chmod then
    // gives the owner back what a strict umask took.
    if (::fchmod(fd, 0600) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    if (::chmod(path, 0600) != 0 || ::listen(fd, 16) != 0) {
        ::unlink(path);
        ::close(fd);
        return -1;
    }
    return fd;
}

int local_accept(int listener)
{
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

int local_accept_waiting(int listener)
{
    pollfd pfd{listener, POLLIN, 0};
    if (::poll(&pfd, 1, 0) != 1 || !(pfd.revents & POLLIN)) return -1;
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return -1;
    // The smallest send buffer there is: a client that does not read its
    // replies stops being answered after a few, instead of after hundreds.
    const int smallest = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &smallest, sizeof smallest);
    return fd;
}

long local_read_some(int fd, void* data, std::size_t n)
{
    if (n == 0) return 0;
    for (;;) {
        const ssize_t r = ::read(fd, data, n);
        if (r > 0) return r;
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        return -1;
    }
}

long local_write_some(int fd, const void* data, std::size_t n)
{
    for (;;) {
        const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w >= 0) return w;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

long local_unread(int fd)
{
    int bytes = 0;
    return ::ioctl(fd, FIONREAD, &bytes) == 0 ? bytes : -1;
}

}  // namespace files
