#pragma once

// The libssh2 back end: one libssh2 session over the transport's socket,
// its channels and its SFTP subsystem. Only the session thread uses it.

#include <memory>
#include <string>

#include "ssh/backend/backend.h"
#include "ssh/libssh2/libssh2-library.h"

namespace ssh {

struct SessionInner;

// libssh2's last error text for the session, with its code.
errors::Error libssh2_error(LIBSSH2_SESSION* session, std::string_view what);
int libssh2_last_errno(LIBSSH2_SESSION* session);

class Libssh2Backend : public Backend {
 public:
  Libssh2Backend(LIBSSH2_SESSION* session, int socket) : session_(session), socket_(socket) {}
  ~Libssh2Backend() override;

  LIBSSH2_SESSION* session() const { return session_; }

  int socket() const override { return socket_; }
  // libssh2 keeps no such state; its socket, this session's own, stays
  // open at its end.
  bool connection_failed() override { return false; }
  short poll_events() override;
  void set_blocking(bool blocking) override {
    libssh2().libssh2_session_set_blocking(session_, blocking ? 1 : 0);
  }
  bool has_keepalive() const override { return false; }
  errors::Result<void> send_keepalive() override { return {}; }
  errors::Result<std::unique_ptr<BackendChannel>> open_session_channel() override;
  errors::Result<std::unique_ptr<BackendChannel>> open_direct_tcpip(const std::string& host,
                                                                    std::uint16_t port) override;
  std::unique_ptr<BackendChannel> take_agent_channel() override { return nullptr; }
  SftpResult<SftpBackend*> sftp() override;

 private:
  LIBSSH2_SESSION* session_;
  int socket_;
  std::unique_ptr<SftpBackend> sftp_;
};

SftpResult<std::unique_ptr<SftpBackend>> open_libssh2_sftp(LIBSSH2_SESSION* session);

errors::Result<void> libssh2_verify_host(SessionInner& inner, LIBSSH2_SESSION* session,
                                         const std::string& host, std::uint16_t port,
                                         const std::string& address);
errors::Result<void> libssh2_authenticate(SessionInner& inner, LIBSSH2_SESSION* session,
                                          const std::string& user, const std::string& host);

}  // namespace ssh
