#pragma once

// The pseudo-terminal of a remote channel as a `pty::MasterPty`. Reading and
// writing go through this side's ends of the socket pairs the session
// thread serves; a resize becomes a request to that thread. Nothing here
// touches the SSH library.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "pty/descriptors/file-descriptor.h"
#include "pty/system/pty-system.h"
#include "ssh/session/channel-id.h"
#include "ssh/session/session-sender.h"

namespace ssh {

class SshPty : public pty::MasterPty {
 public:
  SshPty(ChannelId channel, pty::PtySize size, pty::FileDescriptor reader,
         pty::FileDescriptor writer);

  // Given by the session handle before the pty is handed out.
  void set_sender(SessionSender tx) { tx_.emplace(std::move(tx)); }
  void set_connection_lost_flag(std::shared_ptr<const std::atomic<bool>> lost) { lost_ = std::move(lost); }
  // Whether the session's connection went away under this pty.
  bool connection_lost() const { return lost_ && lost_->load(); }
  ChannelId channel() const { return channel_; }

  // Queues the new size without waiting; the recorded size changes only
  // when the request was queued.
  errors::Result<void> resize(pty::PtySize size) override;
  errors::Result<pty::PtySize> get_size() const override;
  errors::Result<std::unique_ptr<pty::PtyReader>> try_clone_reader() const override;
  // Each call gives a writer of its own on the one remote input.
  errors::Result<std::unique_ptr<pty::PtyWriter>> take_writer() override;
  std::optional<pid_t> foreground_process_group() const override { return std::nullopt; }
  std::optional<int> raw_descriptor() const override { return std::nullopt; }
  std::optional<std::string> tty_name() const override { return std::nullopt; }
  std::optional<termios> get_terminal_attributes() const override { return std::nullopt; }
  // What the pane is called until its program names it ("ssh user@host").
  void set_program_name(std::string name) { program_name_ = std::move(name); }
  std::optional<std::string> program_name() const override { return program_name_; }

 private:
  std::optional<SessionSender> tx_;
  std::optional<std::string> program_name_;
  std::shared_ptr<const std::atomic<bool>> lost_;
  mutable std::mutex size_mutex_;
  pty::PtySize size_;
  ChannelId channel_;
  pty::FileDescriptor reader_;
  pty::FileDescriptor writer_;
};

// A reader or writer over one descriptor of a socket pair.
std::unique_ptr<pty::PtyReader> descriptor_reader(pty::FileDescriptor fd);
std::unique_ptr<pty::PtyWriter> descriptor_writer(pty::FileDescriptor fd);

}  // namespace ssh
