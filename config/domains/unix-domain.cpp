/*
 * Resolves a domain record into the values a client or server acts on: a configured field wins,
 * and a default is derived only when it is absent. target() looks at the proxy first, so a socket
 * path set beside it is ignored.
 */
#include "config/domains/unix-domain.h"

#include <errno.h>
#include <unistd.h>

#include "startup-env/directories.h"

namespace config {

std::filesystem::path socket_path(const UnixDomain& domain) {
  if (domain.socket_path) return *domain.socket_path;
  return startup_env::runtime_dir() / "sock";
}

std::vector<std::string> serve_command_for(const UnixDomain& domain,
                                           const std::filesystem::path& executable) {
  if (domain.serve_command) return *domain.serve_command;
  return {(executable.parent_path() / kMuxServerProgram).string(), "--daemonize"};
}

errors::Result<std::vector<std::string>> serve_command(const UnixDomain& domain) {
  // Checked before the executable's path is read, so a configured command works even where that
  // read would fail.
  if (domain.serve_command) return *domain.serve_command;
  auto executable = running_executable_path();
  if (!executable) return std::unexpected(std::move(executable.error()));
  return serve_command_for(domain, *executable);
}

UnixTarget target(const UnixDomain& domain) {
  if (domain.proxy_command) return UnixTarget{UnixTarget::Proxy{*domain.proxy_command}};
  return UnixTarget{UnixTarget::Socket{socket_path(domain)}};
}

std::vector<UnixDomain> default_unix_domains() {
  UnixDomain unix_domain;
  unix_domain.name = "unix";
  return {unix_domain};
}

errors::Result<std::filesystem::path> running_executable_path() {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::unexpected(errors::system_error("reading /proc/self/exe", errno));
    // readlink cuts a long path without reporting it, so only a result shorter than the buffer is
    // known to be whole. A path of exactly 256 bytes goes round again with 512.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      return std::filesystem::path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace config
