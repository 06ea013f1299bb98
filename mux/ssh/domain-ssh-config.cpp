// Resolving an SSH domain's options.

#include "mux/ssh/domain-ssh-config.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "logging/log.h"
#include "mux/log-targets.h"
#include "mux/ssh/ssh-options.h"
#include "ssh-config/ssh-config.h"

namespace mux {
namespace {

// The parse rules of an unsigned 16-bit decimal with an optional "+".
errors::Result<std::uint16_t> parse_port(std::string_view text) {
  if (text.empty()) return errors::fail("cannot parse integer from empty string");
  // One sign is allowed: "+22" gives 22, while "+" and "++22" fail as invalid digits.
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty()) return errors::fail("invalid digit found in string");
  }
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return errors::fail("invalid digit found in string");
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Testing after each digit keeps the 32-bit value from overflowing: it is at most 65535 before
    // a step, so at most 655359 after it.
    if (value > 0xFFFF) return errors::fail("number too large to fit in target type");
  }
  return static_cast<std::uint16_t>(value);
}

std::string_view backend_word(config::SshBackend backend) {
  return backend == config::SshBackend::Ssh2 ? "ssh2" : "libssh";
}

}  // namespace

errors::Result<std::pair<std::string, std::optional<std::uint16_t>>> split_remote_address(
    std::string_view remote_address) {
  if (remote_address.starts_with('[')) {
    const std::size_t close = remote_address.find(']');
    // A missing "]" or other text after it falls through to the colon rule below, so "[::1" is
    // taken whole as the host.
    if (close != std::string_view::npos) {
      std::string host(remote_address.substr(1, close - 1));
      std::string_view rest = remote_address.substr(close + 1);
      if (rest.empty()) return std::pair{std::move(host), std::optional<std::uint16_t>()};
      if (rest.starts_with(':')) {
        auto port = parse_port(rest.substr(1));
        if (!port) return std::unexpected(std::move(port.error()));
        return std::pair{std::move(host), std::optional(*port)};
      }
    }
  }
  const std::size_t first = remote_address.find(':');
  // Exactly one colon separates a port. "fe80::1" has two and stays whole; "gw1:" has one and
  // fails on its empty port.
  if (first == std::string_view::npos ||
      remote_address.find(':', first + 1) != std::string_view::npos) {
    return std::pair{std::string(remote_address), std::optional<std::uint16_t>()};
  }
  auto port = parse_port(remote_address.substr(first + 1));
  if (!port) return std::unexpected(std::move(port.error()));
  return std::pair{std::string(remote_address.substr(0, first)), std::optional(*port)};
}

errors::Result<SshOptionMap> ssh_config_for_domain(const config::SshDomain& domain) {
  ssh_config::SshConfig files;
  files.add_default_config_files();
  auto address = split_remote_address(domain.remote_address);
  if (!address) return std::unexpected(std::move(address.error()));
  SshOptionMap options = files.for_host(address->first);

  // Set before the domain's entries are merged, so an `ssh_option` of the same name wins.
  options["corvane_ssh_backend"] =
      backend_word(domain.ssh_backend.value_or(current_ssh_options().ssh_backend));
  // A pass of its own, ahead of the merge, so that it removes only what the files gave. Erasing
  // during the merge could drop an entry the domain had just set; a domain naming both keeps both.
  for (const auto& [name, value] : domain.ssh_option) {
    // A road given here replaces the one the files give.
    if (name == "proxyjump") options.erase("proxycommand");
    if (name == "proxycommand") options.erase("proxyjump");
  }
  for (const auto& [name, value] : domain.ssh_option) options[name] = value;
  if (domain.username) options["user"] = *domain.username;
  if (address->second) options["port"] = std::to_string(*address->second);
  // When the flag is off the key is left alone, so a value from the files or `ssh_option` stands.
  if (domain.no_agent_auth) options["identitiesonly"] = "yes";

  // Tested after all layers are in place, so the log shows the final options; only the exact word
  // "true" turns it on.
  if (auto verbose = options.find("corvane_ssh_verbose");
      verbose != options.end() && verbose->second == "true") {
    logging::info(kSshLogTarget, "Using ssh config: {}", fmt::format("{}", options));
  }
  return options;
}

}  // namespace mux
