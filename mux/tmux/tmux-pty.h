#pragma once

// The pseudo-terminal and child of a pane mirrored from tmux: nothing runs
// here. What the pane's terminal writes becomes send-keys for the tmux pane,
// a resize becomes a resize command, the output comes from the socket the
// domain writes the tmux pane's output into, and the child lasts until the
// control-mode session ends.

#include <memory>

#include "mux/tmux/tmux-domain.h"
#include "pty/system/pty-system.h"

namespace mux {

class TmuxPty final : public pty::MasterPty {
 public:
  TmuxPty(SharedPaneRecord record, std::shared_ptr<TmuxCommandQueue> queue, DomainId domain,
          pty::FileDescriptor reader)
      : pane_id_(record->pane_id),
        record_(std::move(record)),
        queue_(std::move(queue)),
        domain_(domain),
        reader_(std::move(reader)) {}

  errors::Result<void> resize(pty::PtySize size) override;
  errors::Result<pty::PtySize> get_size() const override;
  errors::Result<std::unique_ptr<pty::PtyReader>> try_clone_reader() const override;
  // Any number of writers, all for the same tmux pane.
  errors::Result<std::unique_ptr<pty::PtyWriter>> take_writer() override;
  std::optional<pid_t> foreground_process_group() const override { return std::nullopt; }
  std::optional<int> raw_descriptor() const override { return std::nullopt; }
  std::optional<std::string> tty_name() const override { return std::nullopt; }
  std::optional<termios> get_terminal_attributes() const override { return std::nullopt; }
  // The tmux window's name.
  std::optional<std::string> program_name() const override;

 private:
  // Fixed for the record's life; read without its lock (see TmuxPaneWriter).
  const std::uint64_t pane_id_;
  SharedPaneRecord record_;
  std::shared_ptr<TmuxCommandQueue> queue_;
  DomainId domain_;
  pty::FileDescriptor reader_;
};

class TmuxPaneWriter final : public pty::PtyWriter {
 public:
  TmuxPaneWriter(std::uint64_t pane_id, std::shared_ptr<TmuxCommandQueue> queue, DomainId domain)
      : pane_id_(pane_id), queue_(std::move(queue)), domain_(domain) {}
  // Queues the bytes as one send-keys; always the whole length.
  pty::IoResult write(std::string_view bytes) override;
  std::expected<void, pty::IoError> flush() override { return {}; }

 private:
  // A record's tmux id never changes: taken once, so that a write never
  // waits for the record, which pane output holds while it is written.
  const std::uint64_t pane_id_;
  std::shared_ptr<TmuxCommandQueue> queue_;
  DomainId domain_;
};

class TmuxChildKiller final : public pty::ChildKiller {
 public:
  std::string debug_string() const override { return "TmuxChildKiller"; }
  errors::Result<void> kill() override;
  std::unique_ptr<pty::ChildKiller> clone_killer() const override;
};

class TmuxChild final : public pty::Child {
 public:
  explicit TmuxChild(std::shared_ptr<TmuxActiveLock> active_lock)
      : active_lock_(std::move(active_lock)) {}
  std::string debug_string() const override;
  // The tmux pane is tmux's to end.
  errors::Result<void> kill() override;
  std::unique_ptr<pty::ChildKiller> clone_killer() const override;
  // Exited with code 0 once the session has ended.
  errors::Result<std::optional<pty::ExitStatus>> try_wait() override;
  errors::Result<pty::ExitStatus> wait() override;
  std::optional<std::uint32_t> process_id() const override { return std::nullopt; }

 private:
  std::shared_ptr<TmuxActiveLock> active_lock_;
};

}  // namespace mux
