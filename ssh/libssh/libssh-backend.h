#pragma once

// The libssh back end: one libssh session with its callback (agent-forwarding
// channels queued for the poll loop), its channels and its SFTP subsystem.
// Only the session thread uses it.

#include <deque>
#include <memory>
#include <string>

#include "ssh/backend/backend.h"
#include "ssh/libssh/libssh-library.h"
#include "ssh/session/requests.h"

namespace ssh {

// libssh's last error text for the session, else "{function} failed".
errors::Error libssh_error(ssh_session session, std::string_view function);

class LibsshBackend : public Backend {
 public:
  explicit LibsshBackend(ssh_session session);
  ~LibsshBackend() override;

  ssh_session session() const { return session_; }
  // Agent-forwarding channels the server opens are kept from now on.
  void accept_agent_forwarding() { accept_agents_ = true; }

  int socket() const override;
  bool connection_failed() override;
  short poll_events() override;
  void set_blocking(bool blocking) override;
  bool has_keepalive() const override { return true; }
  errors::Result<void> send_keepalive() override;
  errors::Result<std::unique_ptr<BackendChannel>> open_session_channel() override;
  errors::Result<std::unique_ptr<BackendChannel>> open_direct_tcpip(const std::string& host,
                                                                    std::uint16_t port) override;
  std::unique_ptr<BackendChannel> take_agent_channel() override;
  SftpResult<SftpBackend*> sftp() override;

 private:
  static ssh_channel open_agent_channel(ssh_session session, void* userdata);

  ssh_session session_;
  ssh_callbacks_struct callbacks_{};
  bool accept_agents_ = false;
  std::deque<ssh_channel> agent_channels_;
  std::unique_ptr<SftpBackend> sftp_;
};

struct SessionInner;

std::unique_ptr<BackendChannel> libssh_channel(ssh_channel channel);
SftpResult<std::unique_ptr<SftpBackend>> open_libssh_sftp(ssh_session session);

errors::Result<void> libssh_verify_host(SessionInner& inner, ssh_session session,
                                        const std::string& host, std::uint16_t port);
// `user` as the server knows it.
errors::Result<void> libssh_authenticate(SessionInner& inner, ssh_session session,
                                         const std::string& user);
class LockedKey;
// The agent's keys, then the identity files: SSH_AUTH_SUCCESS,
// SSH_AUTH_PARTIAL or SSH_AUTH_DENIED.
errors::Result<int> libssh_public_key_auth(SessionInner& inner, ssh_session session,
                                           LockedKey& locked);

}  // namespace ssh
