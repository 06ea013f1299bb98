// The SSH transport's connect step and its two background threads.

#include "mux-client/client/ssh-connect.h"

#include <unistd.h>

#include <cerrno>
#include <thread>

#include "logging/log.h"
#include "mux-client/client/client-connection.h"
#include "mux-client/log-targets.h"
#include "mux/ssh/connect-with-ui.h"
#include "mux/ssh/domain-ssh-config.h"
#include "utf8/validate.h"

namespace mux_client {

namespace {

constexpr std::string_view kDefaultRemoteProgram = "tondrel-tty";

void log_stderr_in_background(pty::FileDescriptor stderr_fd) {
  std::thread([fd = std::move(stderr_fd)] {
    char piece[1024];
    for (;;) {
      const ssize_t got = ::read(fd.raw(), piece, sizeof piece);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      logging::info(kClientLogTarget, "ssh stderr: {}",
                     utf8::replace_invalid(std::string_view(piece, static_cast<std::size_t>(got))));
    }
  }).detach();
}

void wait_remote_in_background(std::string command, std::unique_ptr<ssh::SshChildProcess> child) {
  std::thread([command = std::move(command), child = std::move(child)] {
    auto status = child->wait();
    if (!status) {
      logging::error(kClientLogTarget, "waiting on {} failed: {}", command,
                     status.error().to_string());
    } else if (!status->success()) {
      logging::error(kClientLogTarget, "{}: {}", command, status->to_string());
    }
  }).detach();
}

}  // namespace

std::string remote_program(const std::optional<std::string>& remote_path) {
  return remote_path.value_or(std::string(kDefaultRemoteProgram));
}

std::string ssh_proxy_command(const config::SshDomain& domain, bool initial) {
  if (domain.override_proxy_command) return *domain.override_proxy_command;
  const std::string program = remote_program(domain.remote_corvane_path);
  return initial ? fmt::format("{} cli --prefer-mux proxy", program)
                 : fmt::format("{} cli --prefer-mux --no-auto-start proxy", program);
}

errors::Result<void> connect_ssh(ClientConnection& connection, const config::SshDomain& domain,
                                 bool initial, const mux::ConnectionUI& ui) {
  auto options = mux::ssh_config_for_domain(domain);
  if (!options) return std::unexpected(std::move(options.error()));
  auto session = mux::ssh_connect_with_ui(std::move(*options), ui);
  if (!session) return std::unexpected(std::move(session.error()));

  const std::string command = ssh_proxy_command(domain, initial);
  ui.output_str(fmt::format("\tRunning: {}\n", command));
  logging::debug(kClientLogTarget, "going to run {}", command);
  auto exec = session->exec(command);
  if (!exec) return std::unexpected(std::move(exec.error()));
  log_stderr_in_background(std::move(exec->stderr_fd));
  wait_remote_in_background(command, std::move(exec->child));
  connection.stream =
      std::make_unique<SshStream>(std::move(exec->stdin_fd), std::move(exec->stdout_fd));
  // The session lives on while the command's channel is open.
  return {};
}

}  // namespace mux_client
