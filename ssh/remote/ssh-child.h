#pragma once

// The remote process of a channel as a `pty::Child`. Its exit status comes
// from the session thread over a one-place channel; killing it queues a
// "HUP" signal request (which only the libssh back end sends on).
// When the session ends before a status arrived, the child reports code 1.

#include <optional>
#include <string>

#include "pty/system/pty-system.h"
#include "ssh/session/bounded-channel.h"
#include "ssh/session/channel-id.h"
#include "ssh/session/session-sender.h"

namespace ssh {

class SshChildKiller : public pty::ChildKiller {
 public:
  SshChildKiller(std::optional<SessionSender> tx, ChannelId channel)
      : tx_(std::move(tx)), channel_(channel) {}
  std::string debug_string() const override;
  errors::Result<void> kill() override;
  std::unique_ptr<pty::ChildKiller> clone_killer() const override;

 private:
  std::optional<SessionSender> tx_;
  ChannelId channel_;
};

class SshChildProcess : public pty::Child {
 public:
  SshChildProcess(ChannelId channel, BoundedReceiver<pty::ExitStatus> exit)
      : channel_(channel), exit_(std::move(exit)) {}

  void set_sender(SessionSender tx) { tx_.emplace(std::move(tx)); }
  ChannelId channel() const { return channel_; }

  std::string debug_string() const override;
  errors::Result<void> kill() override;
  std::unique_ptr<pty::ChildKiller> clone_killer() const override;
  errors::Result<std::optional<pty::ExitStatus>> try_wait() override;
  errors::Result<pty::ExitStatus> wait() override;
  std::optional<std::uint32_t> process_id() const override { return std::nullopt; }

 private:
  ChannelId channel_;
  std::optional<SessionSender> tx_;
  BoundedReceiver<pty::ExitStatus> exit_;
  std::optional<pty::ExitStatus> exited_;
};

// Queues the "HUP" signal request for `channel`.
errors::Result<void> queue_hangup(const std::optional<SessionSender>& tx, ChannelId channel);

}  // namespace ssh
