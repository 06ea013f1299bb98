// The credential bootstrap over SSH.

#include "mux-client/client/tls-bootstrap.h"

#include <unistd.h>

#include <cerrno>
#include <thread>

#include "codec/pdu/pdu.h"
#include "logging/log.h"
#include "mux-client/client/ssh-connect.h"
#include "mux-client/client/tls-connect.h"
#include "mux-client/log-targets.h"
#include "mux/ssh/connect-with-ui.h"
#include "ssh-config/ssh-config.h"
#include "startup-env/replaced-files.h"
#include "utf8/validate.h"

namespace mux_client {

namespace {

// Reads the remote command's standard error to its end on a thread of its
// own and logs it as one record.
void collect_stderr_in_background(std::string command, pty::FileDescriptor stderr_fd) {
  // The thread owns the descriptor and the command text, so the caller returns at once and may end
  // before the output does.
  std::thread([command = std::move(command), fd = std::move(stderr_fd)] {
    std::string text;
    char piece[4096];
    for (;;) {
      const ssize_t got = ::read(fd.raw(), piece, sizeof piece);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      text.append(piece, static_cast<std::size_t>(got));
    }
    // The output is checked as a whole: empty text, or text with invalid UTF-8 anywhere in it, is
    // not logged.
    if (!text.empty() && utf8::is_valid(text)) {
      logging::info(kClientLogTarget, "remote: `{}` stderr -> `{}`", command, text);
    }
  }).detach();
}

errors::Result<codec::GetTlsCredsResponse> fetch(const config::TlsDomainClient& domain,
                                                 const mux::ConnectionUI& ui,
                                                 const ssh::Session& session) {
  const std::string command = fmt::format("{} cli tlscreds", remote_program(domain.remote_corvane_path));
  ui.output_str(fmt::format("\tRunning: {}\n", command));
  auto exec = session.exec(command);
  if (!exec) {
    return std::unexpected(std::move(exec.error())
                               .add_context(fmt::format("executing `{}` on remote host", command)));
  }
  logging::debug(kClientLogTarget, "waiting for command to finish");
  auto status = exec->child->wait();
  if (!status) return std::unexpected(std::move(status.error()));
  // The exit status is looked at before the output is decoded, so a command that failed is
  // reported as such and not as a broken frame.
  if (!status->success()) return errors::failf("{} failed", command);
  { auto closing = std::move(exec->stdin_fd); }
  collect_stderr_in_background(command, std::move(exec->stderr_fd));

  auto decoded = codec::Pdu::decode(std::move(exec->stdout_fd));
  if (!decoded) {
    return std::unexpected(std::move(decoded.error()).add_context("reading tlscreds response"));
  }
  // `get_if` gives null when the frame decoded well but holds another kind of message.
  const auto* creds = decoded->pdu.get_if<codec::GetTlsCredsResponse>();
  if (!creds) return errors::fail("unexpected response to tlscreds");

  // `connect_tls` looks for these two names in the same directory. It takes "cert.pem" for both
  // the certificate and the key when no paths are configured, so that text has to carry both, and
  // it adds "ca.pem" to the trusted authorities. Renaming either file means changing both places.
  auto dir = tls_creds_dir(domain);
  if (!dir) return std::unexpected(std::move(dir.error()));
  // Both files at once: a failure between them must not leave a key that
  // the stored authority did not sign.
  if (auto saved = startup_env::replace_files({{*dir / "ca.pem", creds->ca_cert_pem, 0600},
                                               {*dir / "cert.pem", creds->client_cert_pem, 0600}});
      !saved) {
    return std::unexpected(std::move(saved.error()));
  }
  logging::info(kClientLogTarget, "got TLS creds");
  // Returned as a copy, because `creds` points into `decoded`, which ends with this function.
  return *creds;
}

}  // namespace

errors::Result<ssh::Session> bootstrap_session(const config::SshParameters& parameters,
                                               const mux::ConnectionUI& ui) {
  ssh_config::SshConfig ssh_config;
  ssh_config.add_default_config_files();
  const std::string& destination = parameters.host_and_port;
  const auto colon = destination.find(':');
  // Without a colon `substr` takes the whole text as the host, and the port stays unset so that
  // the one from the ssh_config files holds.
  const std::string host = destination.substr(0, colon);
  std::optional<std::string> port;
  if (colon != std::string::npos) {
    const auto second = destination.find(':', colon + 1);
    // Stops at a second colon: "box:2222:x" gives the host "box" and the port "2222".
    port = destination.substr(colon + 1, second == std::string::npos ? std::string::npos
                                                                      : second - colon - 1);
  }
  auto options = ssh_config.for_host(host);
  // Set after `for_host`, so the domain's own user and port replace what the configuration files
  // say for this host.
  if (parameters.username) options["user"] = *parameters.username;
  if (port) options["port"] = *port;
  return mux::ssh_connect_with_ui(std::move(options), ui);
}

errors::Result<codec::GetTlsCredsResponse> fetch_tls_creds_over_ssh(
    const config::TlsDomainClient& domain, const mux::ConnectionUI& ui,
    const ssh::Session& session) {
  // The whole fetch runs inside the wrapper, so each of its early error returns is reported in the
  // UI the same way.
  return ui.run_and_log_error([&] { return fetch(domain, ui, session); });
}

}  // namespace mux_client
