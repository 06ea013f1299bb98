#pragma once

// What a local pane holds when its program could not be started: a child
// that has already ended with code 1 (so the pane's exit handling takes
// over), and the pseudo-terminal's master behind a lock that answers no
// questions about processes or modes.

#include <memory>
#include <mutex>

#include "pty/system/pty-system.h"

namespace mux {

class FailedProcessSpawn final : public pty::Child {
 public:
  std::string debug_string() const override { return "FailedProcessSpawn"; }
  errors::Result<void> kill() override { return {}; }
  std::unique_ptr<pty::ChildKiller> clone_killer() const override {
    return std::make_unique<FailedProcessSpawn>();
  }
  errors::Result<std::optional<pty::ExitStatus>> try_wait() override {
    return pty::ExitStatus::with_exit_code(1);
  }
  errors::Result<pty::ExitStatus> wait() override { return pty::ExitStatus::with_exit_code(1); }
  std::optional<std::uint32_t> process_id() const override { return std::nullopt; }
};

class LockedMasterPty final : public pty::MasterPty {
 public:
  explicit LockedMasterPty(std::unique_ptr<pty::MasterPty> inner) : inner_(std::move(inner)) {}

  errors::Result<void> resize(pty::PtySize size) override {
    std::lock_guard lock(mutex_);
    return inner_->resize(size);
  }
  errors::Result<pty::PtySize> get_size() const override {
    std::lock_guard lock(mutex_);
    return inner_->get_size();
  }
  errors::Result<std::unique_ptr<pty::PtyReader>> try_clone_reader() const override {
    std::lock_guard lock(mutex_);
    return inner_->try_clone_reader();
  }
  errors::Result<std::unique_ptr<pty::PtyWriter>> take_writer() override {
    std::lock_guard lock(mutex_);
    return inner_->take_writer();
  }
  std::optional<pid_t> foreground_process_group() const override { return std::nullopt; }
  std::optional<int> raw_descriptor() const override { return std::nullopt; }
  std::optional<std::string> tty_name() const override { return std::nullopt; }
  std::optional<termios> get_terminal_attributes() const override { return std::nullopt; }

 private:
  mutable std::mutex mutex_;
  std::unique_ptr<pty::MasterPty> inner_;
};

}  // namespace mux
