#include "ssh/session/session-inner.h"

#include <sys/socket.h>

#include <charconv>

#include <fmt/format.h>

#include "logging/log.h"
#include "ssh-config/host-options.h"
#include "ssh-config/known-keywords.h"
#include "ssh/auth/password-tries.h"
#include "ssh/backend/carried-options.h"
#include "ssh/backend/connect.h"
#include "ssh/backend/option-words.h"
#include "ssh/log-targets.h"
#include "ssh/session/session-threads.h"
#include "startup-env/environment.h"

namespace ssh {

namespace {

// A decimal port from 1 to 65535 ("+" before it allowed), refused in
// OpenSSH's words.
errors::Result<std::uint16_t> parse_port(std::string_view given) {
  std::string_view text = given;
  if (text.starts_with('+')) text.remove_prefix(1);
  std::uint16_t port = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || port == 0) {
    return errors::failf("Bad port '{}'.", given);
  }
  return port;
}

// The first of the named options the back end does not carry out, refused
// in OpenSSH's words for an option it has no support for; one that the
// other back end carries out names the setting that chooses it as the
// configuration spells it.
std::optional<std::string> option_not_carried_out(std::string_view named,
                                                  std::string_view backend) {
  for (const std::string& option : option_words(named)) {
    if (backend_carries_out(option, backend)) continue;
    const std::string_view other = backend == "ssh2" ? "libssh" : "ssh2";
    if (backend_carries_out(option, other)) {
      return fmt::format("Unsupported option \"{}\" (only with ssh_backend = '{}' in the configuration)",
                         option, other == "ssh2" ? "Ssh2" : "LibSsh");
    }
    return fmt::format("Unsupported option \"{}\"", option);
  }
  return std::nullopt;
}

}  // namespace

SessionInner::~SessionInner() { logging::trace(kSessionInnerLogTarget, "Dropping SessionInner"); }

std::optional<std::string> SessionInner::identity_agent() const {
  // An empty value names no agent.
  if (auto found = config.find("identityagent"); found != config.end()) {
    if (found->second.empty()) return std::nullopt;
    return found->second;
  }
  auto agent = startup_env::env_get("SSH_AUTH_SOCK");
  if (agent && agent->empty()) return std::nullopt;
  return agent;
}

errors::Result<void> SessionInner::send_event(SessionEvent event, std::string_view context) {
  return errors::with_context(tx_event.try_send(std::move(event)), context);
}

void SessionInner::connect() {
  auto result = connect_and_run();
  if (result) return;
  const errors::Error& error = result.error();
  if (!is_permission_denied(error)) {
    (void)tx_event.try_send(SessionError{error.to_string()});
    return;
  }
  // The refusal as OpenSSH words it, with the jump host it came from; the
  // back end's own step names stay in the log.
  logging::debug(kSessionInnerLogTarget, "{}", error.to_string());
  std::string text;
  for (const std::string& context : error.contexts()) {
    if (context.starts_with("jump host ")) text += context + ": ";
  }
  (void)tx_event.try_send(SessionError{text + error.root_message(), true});
}

errors::Result<void> SessionInner::connect_and_run() {
  if (session_threads_stopping()) return errors::fail("the program is ending");
  auto option = [&](const char* name) -> std::optional<std::string> {
    auto found = config.find(name);
    if (found == config.end()) return std::nullopt;
    return found->second;
  };
  const auto backend_name = option("corvane_ssh_backend");
  if (backend_name && *backend_name != "ssh2" && *backend_name != "libssh") {
    return errors::failf("invalid corvane_ssh_backend value: {}, expected either `ssh2` or `libssh`",
                         *backend_name);
  }
  ConnectTarget target;
  target.verbose = option("corvane_ssh_verbose") == "true";
  auto host = option("hostname");
  if (!host) return errors::fail("hostname not present in config");
  auto user = option("user");
  if (!user) return errors::fail("username not present in config");
  auto port = option("port");
  if (!port) return errors::fail("port is always set in config loader");
  auto port_number = parse_port(*port);
  if (!port_number) return std::unexpected(std::move(port_number.error()));
  if (auto refused = option(std::string(ssh_config::kRefusedOption).c_str())) {
    return errors::fail(*refused);
  }
  if (auto named = option(std::string(ssh_config::kNamedOptions).c_str())) {
    if (auto refused = option_not_carried_out(*named, backend_name.value_or("libssh"))) {
      return errors::fail(*refused);
    }
  }
  if (auto proxy = option("proxycommand"); proxy && *proxy != "none") {
    if (auto refused = option(std::string(ssh_config::kProxyCommandRefusedOption).c_str())) {
      return errors::fail(*refused);
    }
  }
  target.host = *host;
  this->host = *host;
  target.user = *user;
  target.port = *port_number;

  // The back end goes before the transport it runs over.
  std::optional<Transport> transport;
  auto backend = backend_name == "ssh2" ? connect_libssh2(*this, target, transport)
                                        : connect_libssh(*this, target, transport);
  ProxyErrors* proxy_errors = transport ? transport->proxy_errors.get() : nullptr;
  if (!backend) {
    // What the ProxyCommand said, before the failure it led to, as on
    // OpenSSH's terminal.
    if (proxy_errors) {
      const std::string said = proxy_errors->kept(kProxyErrorsPatience);
      if (!said.empty()) (void)tx_event.try_send(Banner{said});
    }
    return std::unexpected(std::move(backend.error()));
  }
  if (proxy_errors) proxy_errors->stop_keeping();
  auto result = run(**backend);
  // A program that ends waits for no answer of the server's while the
  // session is released.
  if (session_threads_stopping()) (void)::shutdown((*backend)->socket(), SHUT_RD);
  // Channels and SFTP objects belong to the library session: release them first.
  channels.clear();
  sftp_files.clear();
  sftp_dirs.clear();
  backend->reset();
  return result;
}

}  // namespace ssh
