#pragma once

// RemoteSshDomain: the domain whose panes are shells or commands on one SSH
// server, each a remote pty channel of the domain's one session. When no
// session is open (or the stored one has died), a spawn returns a pane at
// once over deferred handles and a connect thread runs the host-key and
// password dialogue inside that pane; the panes spawned while a session is
// stored share it, their spawn waiting for the session to serve their pty
// request. Every remote process gets CORVANE_REMOTE_PANE with its pane id.
//
//   auto domain = std::make_shared<RemoteSshDomain>(ssh_domain_record);
//   mux->add_domain(domain);
//   auto pane = co_await domain->spawn_pane(size, std::nullopt, std::nullopt);

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "config/domains/ssh-domain.h"
#include "mux/domain/domain.h"
#include "pty/system/pty-system.h"
#include "ssh/session/session.h"

namespace mux {

inline constexpr std::string_view kRemotePaneVariable = "CORVANE_REMOTE_PANE";

class RemoteSshDomain final : public Domain {
 public:
  explicit RemoteSshDomain(config::SshDomain ssh_domain);

  // The pty, child and input writer of a pane whose dialogue runs on a new
  // session's connect thread.
  struct OpenedSession {
    std::unique_ptr<pty::MasterPty> pty;
    std::unique_ptr<pty::Child> child;
    std::unique_ptr<pty::PtyWriter> writer;
  };
  errors::Result<OpenedSession> open_session(std::optional<std::string> command_line,
                                             std::map<std::string, std::string> env,
                                             TerminalSize size);

  // ---- Domain
  executor::Task<errors::Result<std::shared_ptr<Pane>>> spawn_pane(
      TerminalSize size, std::optional<pty::CommandBuilder> command,
      std::optional<std::string> command_dir) override;
  bool spawnable() const override { return true; }
  bool detachable() const override { return false; }
  DomainId domain_id() const override { return id_; }
  std::string domain_name() const override { return name_; }
  executor::Task<std::string> domain_label() const override;
  executor::Task<errors::Result<void>> attach(std::optional<WindowId>) override;
  errors::Result<void> detach() override;
  AttachState state() const override { return AttachState::Attached; }

  // Whether the dialogue of the latest new session ended without handing a
  // remote pty to its pane (host key, authentication or pty refused).
  bool last_connection_failed() const { return last_connection_failed_->load(); }
  // Whether the server's side of a session of this domain went away under
  // its panes.
  bool connection_lost() const;

 private:
  // Everything of the spawn up to the pane's handles. A request on the
  // stored session waits on a thread of its own, never on the caller's.
  executor::Task<errors::Result<OpenedSession>> remote_handles(
      TerminalSize size, std::optional<std::string> command_line,
      std::map<std::string, std::string> env);

  config::SshDomain ssh_domain_;
  std::string name_;
  mutable std::mutex session_mutex_;
  std::optional<ssh::Session> session_;
  DomainId id_;
  std::shared_ptr<std::atomic<bool>> last_connection_failed_ = std::make_shared<std::atomic<bool>>(false);
  // A session replaced after its connection was lost (guarded by session_mutex_).
  bool lost_before_ = false;
  // "ssh user@host", what the panes are called until their programs name
  // them (guarded by session_mutex_).
  std::string destination_;
};

}  // namespace mux
