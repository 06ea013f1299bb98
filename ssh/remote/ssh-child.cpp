#include "ssh/remote/ssh-child.h"

#include <fmt/format.h>

#include "ssh/session/requests.h"

namespace ssh {

namespace {

// The status of a process whose session ended before it reported one.
pty::ExitStatus lost_status() { return pty::ExitStatus{1, std::nullopt}; }

}  // namespace

errors::Result<void> queue_hangup(const std::optional<SessionSender>& tx, ChannelId channel) {
  if (!tx) return {};
  if (auto sent = tx->try_send(SessionRequest{SignalChannel{channel, "HUP"}}); !sent) {
    return errors::fail(sent.error().to_string());
  }
  return {};
}

std::string SshChildKiller::debug_string() const {
  return fmt::format("SshChildKiller {{ tx: {}, channel: {} }}", tx_ ? "Some(..)" : "None",
                     channel_);
}

errors::Result<void> SshChildKiller::kill() { return queue_hangup(tx_, channel_); }

std::unique_ptr<pty::ChildKiller> SshChildKiller::clone_killer() const {
  return std::make_unique<SshChildKiller>(tx_, channel_);
}

std::string SshChildProcess::debug_string() const {
  return fmt::format("SshChildProcess {{ channel: {}, tx: {}, exited: {} }}", channel_,
                     tx_ ? "Some(..)" : "None",
                     exited_ ? "Some(" + exited_->debug_string() + ")" : std::string("None"));
}

errors::Result<void> SshChildProcess::kill() { return queue_hangup(tx_, channel_); }

std::unique_ptr<pty::ChildKiller> SshChildProcess::clone_killer() const {
  return std::make_unique<SshChildKiller>(tx_, channel_);
}

errors::Result<std::optional<pty::ExitStatus>> SshChildProcess::try_wait() {
  if (exited_) return exited_;
  auto next = exit_.try_recv();
  if (auto* status = std::get_if<pty::ExitStatus>(&next)) {
    exited_ = *status;
  } else if (std::holds_alternative<ChannelDisconnected>(next)) {
    exited_ = lost_status();
  }
  return exited_;
}

errors::Result<pty::ExitStatus> SshChildProcess::wait() {
  if (exited_) return *exited_;
  auto status = exit_.recv();
  exited_ = status ? *status : lost_status();
  return *exited_;
}

}  // namespace ssh
