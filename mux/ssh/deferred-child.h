#pragma once

// The child of an SSH pane before its remote process exists. A kill asked
// for while connecting is remembered and delivered when the remote child
// arrives. Once it has arrived, a main-thread task waits for its exit
// status, hands it to this child through a one-place channel and has the
// registry prune dead windows; `wait` (the pane's waiter thread) blocks
// first on the hand-off, then on that status. When the connect thread ends
// without handing a child over, the child reports code 1.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "mux/ssh/deferred-pty.h"
#include "pty/system/pty-system.h"
#include "ssh/remote/ssh-child.h"

namespace mux {

struct KillerInner {
  std::unique_ptr<pty::ChildKiller> killer;
  bool pending_kill = false;
  // KillerInner { killer: None, pending_kill: true }
  std::string debug_string() const;
};

class WrappedSshChildKiller final : public pty::ChildKiller {
 public:
  explicit WrappedSshChildKiller(std::shared_ptr<std::mutex> mutex,
                                 std::shared_ptr<KillerInner> inner)
      : mutex_(std::move(mutex)), inner_(std::move(inner)) {}
  std::string debug_string() const override;
  errors::Result<void> kill() override;
  std::unique_ptr<pty::ChildKiller> clone_killer() const override;

 private:
  friend class WrappedSshChild;
  std::shared_ptr<std::mutex> mutex_;
  std::shared_ptr<KillerInner> inner_;
};

class WrappedSshChild final : public pty::Child {
 public:
  explicit WrappedSshChild(HandOffReceiver<std::unique_ptr<ssh::SshChildProcess>> rx);

  std::string debug_string() const override;
  errors::Result<void> kill() override { return killer_.kill(); }
  std::unique_ptr<pty::ChildKiller> clone_killer() const override {
    return killer_.clone_killer();
  }
  errors::Result<std::optional<pty::ExitStatus>> try_wait() override;
  errors::Result<pty::ExitStatus> wait() override;
  std::optional<std::uint32_t> process_id() const override { return std::nullopt; }

 private:
  void install(std::unique_ptr<ssh::SshChildProcess> child);
  void check_connected();

  std::optional<ssh::BoundedReceiver<pty::ExitStatus>> status_;
  HandOffReceiver<std::unique_ptr<ssh::SshChildProcess>> rx_;
  std::optional<pty::ExitStatus> exited_;
  WrappedSshChildKiller killer_;
};

}  // namespace mux
