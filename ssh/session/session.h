#pragma once

// The handle of one SSH session. `Session::connect` starts the session
// thread and returns at once with the handle and the event receiver; the
// thread connects, asks its questions as events (the receiver answers them
// through their reply channels), and then serves the handle's requests.
//
//   auto [session, events] = *ssh::Session::connect(options);
//   // answer HostVerify / Authenticate events until Authenticated ...
//   auto pty = session.request_pty("xterm-256color", {.rows = 24, .cols = 80});
//   auto run = session.exec("uname -a");
//
// The request operations block the calling thread until the answer comes.
// Dropping the handle ends the session once its channels are closed.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "errors/error.h"
#include "ssh/session/requests.h"
#include "ssh/session/session-sender.h"
#include "ssh/session/session-threads.h"
#include "ssh/sftp/sftp.h"

namespace ssh {

class Session {
 public:
  using Options = std::map<std::string, std::string>;

  // Fails only when the wake socket pair cannot be made, or once the
  // program has ended its sessions (session-threads.h).
  static errors::Result<std::pair<Session, BoundedReceiver<SessionEvent>>> connect(
      Options options);

  Session(const Session&) = default;
  Session(Session&& other) noexcept
      : tx_(std::exchange(other.tx_, std::nullopt)), lost_(std::move(other.lost_)) {}
  Session& operator=(const Session&) = delete;
  Session& operator=(Session&&) = delete;
  // Queues the drop notice.
  ~Session();

  errors::Result<PtyReply> request_pty(const std::string& term, pty::PtySize size,
                                       std::optional<std::string> command = std::nullopt,
                                       std::optional<Environment> env = std::nullopt) const;
  errors::Result<ExecResult> exec(const std::string& command,
                                  std::optional<Environment> env = std::nullopt) const;
  // A socket carrying a connection that the server opens to `host`:`port`:
  // the road to a host behind this one.
  errors::Result<pty::FileDescriptor> open_direct_tcpip(const std::string& host,
                                                        std::uint16_t port) const;
  // Resizes a channel's pty and waits for the server to have been told.
  errors::Result<void> resize_pty(ChannelId channel, pty::PtySize size) const;
  Sftp sftp() const { return Sftp(*tx_); }

  const SessionSender& sender() const { return *tx_; }

  // Whether the server's side of the connection went away under the
  // session: its processes were told and ended with status 255.
  bool connection_lost() const { return lost_ && lost_->load(); }

 private:
  Session(SessionSender tx, std::shared_ptr<const std::atomic<bool>> lost)
      : tx_(std::move(tx)), lost_(std::move(lost)) {}
  // Absent once moved from.
  std::optional<SessionSender> tx_;
  std::shared_ptr<const std::atomic<bool>> lost_;
};

}  // namespace ssh
