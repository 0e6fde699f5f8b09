// A stream connection to a local service on a UNIX-domain socket, with reads
// bounded in time so that a stuck service never freezes its caller.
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

// The service side: a listening socket at path, replacing a stale socket
// there (never another kind of file); -1 when it cannot be made.
int local_listen(const char* path);
// Waits for the next client; its descriptor, or -1 (also when a signal
// came, so that the caller can look at its flags).
int local_accept(int listener);

}  // namespace files
