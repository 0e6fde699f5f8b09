// A stream connection to a local service on a UNIX-domain socket, with reads
// bounded in time so that a stuck service never freezes its caller, and the
// service's side: a socket only its owner can reach, and clients served
// without ever blocking on one of them.
#pragma once

#include <cstddef>

namespace files {

// Connects to the socket at path; the descriptor, or -1 when there is none.
int local_connect(const char* path);
// Reads exactly n bytes, waiting at most timeout_ms in all; 0, or -1 on
// timeout, end of stream or error.
int local_read(int fd, void* data, std::size_t n, int timeout_ms);
// Writes all n bytes; 0 or -1.
int local_write(int fd, const void* data, std::size_t n);
void local_close(int fd);

// Who is at the other end of a connection, as the system saw it connect.
struct local_peer {
    int pid = 0;
    unsigned uid = 0, gid = 0;
};
// false when the system cannot tell.
bool local_peer_of(int fd, local_peer& peer);

// The service side: a listening socket at path with mode 0600, whatever the
// umask, replacing a stale socket there (never another kind of file); -1
// when it cannot be made.
int local_listen(const char* path);
// Waits for the next client; its descriptor, or -1 (also when a signal
// came, so that the caller can look at its flags).
int local_accept(int listener);
// A client already waiting, without waiting for one: its descriptor, which
// never blocks and holds only a few replies in flight, or -1 when none waits.
int local_accept_waiting(int listener);
// What a non-blocking descriptor takes or gives now: the bytes moved, 0 when
// it would have to wait, -1 at the end of the stream or on an error.
long local_read_some(int fd, void* data, std::size_t n);
long local_write_some(int fd, const void* data, std::size_t n);
// Bytes that have arrived and not been read yet; -1 on an error.
long local_unread(int fd);

}  // namespace files
