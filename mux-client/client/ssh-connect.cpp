// The SSH transport's connect step.

#include "mux-client/client/ssh-connect.h"

#include "logging/log.h"
#include "mux-client/client/client-connection.h"
#include "mux-client/client/remote-command-end.h"
#include "mux-client/log-targets.h"
#include "mux/ssh/connect-with-ui.h"
#include "mux/ssh/domain-ssh-config.h"

namespace mux_client {

namespace {

constexpr std::string_view kDefaultRemoteProgram = "tondrel-tty";

}  // namespace

std::string remote_program(const std::optional<std::string>& remote_path) {
  // Only an absent path gives the default name; a configured one is used exactly as written.
  return remote_path.value_or(std::string(kDefaultRemoteProgram));
}

std::string ssh_proxy_command(const config::SshDomain& domain, bool initial) {
  // The override wins over everything else, so `initial` and the remote path have no effect with
  // it.
  if (domain.override_proxy_command) return *domain.override_proxy_command;
  const std::string program = remote_program(domain.remote_corvane_path);
  // With the path "/opt/tt" a first connection runs "/opt/tt cli --prefer-mux proxy", and a
  // reconnection puts "--no-auto-start" before "proxy".
  return initial ? fmt::format("{} cli --prefer-mux proxy", program)
                 : fmt::format("{} cli --prefer-mux --no-auto-start proxy", program);
}

errors::Result<void> connect_ssh(ClientConnection& connection, const config::SshDomain& domain,
                                 bool initial, const mux::ConnectionUI& ui) {
  // `connection` is not touched until the command has started, so an error from the configuration,
  // the session or the exec leaves its previous members in place.
  auto options = mux::ssh_config_for_domain(domain);
  if (!options) return std::unexpected(std::move(options.error()));
  auto session = mux::ssh_connect_with_ui(std::move(*options), ui);
  if (!session) return std::unexpected(std::move(session.error()));

  const std::string command = ssh_proxy_command(domain, initial);
  ui.output_str(fmt::format("\tRunning: {}\n", command));
  logging::debug(kClientLogTarget, "going to run {}", command);
  auto exec = session->exec(command);
  if (!exec) return std::unexpected(std::move(exec.error()));
  // The exec result is split between two owners: standard error and the child go to the follower,
  // standard input and output to the stream that carries the protocol.
  connection.remote_command_end =
      RemoteCommandEnd::follow(command, std::move(exec->stderr_fd), std::move(exec->child));
  connection.stream =
      std::make_unique<SshStream>(std::move(exec->stdin_fd), std::move(exec->stdout_fd));
  // The session lives on while the command's channel is open.
  return {};
}

}  // namespace mux_client
