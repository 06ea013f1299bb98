#pragma once

// The request side of a session, shared by the handle and by every pty,
// child killer and SFTP handle it gives out: the bounded request queue (8
// places) and the wake socket through which a queued request wakes the
// session thread. Copies share the one queue and the one socket.

#include <memory>
#include <mutex>

#include "errors/error.h"
#include "pty/descriptors/file-descriptor.h"
#include "ssh/session/bounded-channel.h"

namespace ssh {

struct SessionRequest;

// The error of a request whose queue has no session thread behind it.
inline constexpr std::string_view kDeadSession = "SSH session is dead";

struct WakePipe {
  explicit WakePipe(pty::FileDescriptor fd) : fd(std::move(fd)) {}
  std::mutex mutex;
  pty::FileDescriptor fd;
};

class SessionSender {
 public:
  SessionSender(BoundedSender<SessionRequest> tx, std::shared_ptr<WakePipe> pipe);
  SessionSender(const SessionSender&);
  SessionSender(SessionSender&&) noexcept;
  SessionSender& operator=(const SessionSender&);
  SessionSender& operator=(SessionSender&&) noexcept;
  ~SessionSender();

  // Queues without waiting, then wakes the thread; fails with "channel is
  // full" or "channel is closed" and then does not wake it.
  errors::Result<void> try_send(SessionRequest request) const;
  // Waits while the queue is full; fails with "SSH session is dead" once the
  // thread is gone. Wakes the thread.
  errors::Result<void> send(SessionRequest request) const;
  // One byte into the wake socket; a full socket means the thread is due
  // to wake anyway.
  void notify() const;

 private:
  std::unique_ptr<BoundedSender<SessionRequest>> tx_;
  std::shared_ptr<WakePipe> pipe_;
};

}  // namespace ssh
