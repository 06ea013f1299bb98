#pragma once

// The session thread's side of a channel's socket pairs. Writes go out
// without SIGPIPE: once the other end is closed the write fails with EPIPE
// instead of ending the process. Input can be looked at before it is taken,
// so that bytes a channel does not accept yet stay queued in the socket.

#include <chrono>
#include <span>
#include <string_view>

#include "pty/descriptors/io-error.h"

namespace ssh {

// EAGAIN and EINTR: nothing happened, try again on a later turn.
bool would_block(const pty::IoError& error);

pty::IoResult send_nosignal(int fd, std::string_view bytes);

// Sends as much of `bytes` as the reader takes within `limit`, waiting for
// room as needed; the bytes sent.
pty::IoResult send_within(int fd, std::string_view bytes, std::chrono::milliseconds limit);

// The bytes waiting in the socket, copied without taking them; 0 at its end.
pty::IoResult peek_waiting(int fd, std::span<char> buffer);

// Whether the peer of a connected socket has gone: its end was read, or
// the connection was reset. Bytes still waiting mean it has not (yet).
bool peer_gone(int fd);

// Takes `count` bytes already seen by `peek_waiting`, using `scratch` as
// room to read them into.
pty::IoResult take_waiting(int fd, std::size_t count, std::span<char> scratch);

}  // namespace ssh
