/*
 * Splits an SSH destination at its single "@", joins it back into text, and reads the local user
 * name from the environment. A client record keeps the destination as plain text that its schema
 * does not check, so a malformed one first shows up when ssh_parameters() parses it.
 */
#include "config/domains/tls-domain.h"

#include <stdlib.h>

#include <fmt/format.h>

#include "utf8/validate.h"
#include "startup-env/environment.h"

namespace config {

errors::Result<SshParameters> SshParameters::parse(std::string_view text) {
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos) return SshParameters{std::nullopt, std::string(text)};
  // "me@box:22" gives "me" and "box:22", and "a@b@c" fails here. "@box" passes with a username
  // that is present but empty, so to_string() still writes the "@".
  if (text.find('@', at + 1) != std::string_view::npos) {
    return errors::failf("failed to parse ssh parameters from `{}`", text);
  }
  return SshParameters{std::string(text.substr(0, at)), std::string(text.substr(at + 1))};
}

std::string SshParameters::to_string() const {
  if (username) return fmt::format("{}@{}", *username, host_and_port);
  return host_and_port;
}

std::optional<errors::Result<SshParameters>> TlsDomainClient::ssh_parameters() const {
  if (!bootstrap_via_ssh) return std::nullopt;
  return SshParameters::parse(*bootstrap_via_ssh);
}

errors::Result<std::string> username_from_env() {
  constexpr std::string_view kVariable = "USER";
  const std::optional<std::string> value = startup_env::env_get(kVariable);
  errors::Result<std::string> out;
  if (!value) {
    out = errors::fail("environment variable not found");
  } else if (!utf8::is_valid(*value)) {
    out = errors::fail("environment variable was not valid unicode");
  } else {
    out = *value;
  }
  return errors::with_context(std::move(out), fmt::format("while resolving {} env var", kVariable));
}

}  // namespace config
