#pragma once

// The last step of resolving one host's options: `%` tokens, a leading "~/"
// of the paths and `${NAME}` environment references expanded in the options
// that allow them, then the defaults of hostname, port, user, userknownhostsfile, identityfile and
// identityagent filled in.
//
// Tokens are read in one pass from left to right, so that "%%h" stays "%h"
// and a replacement is never read again; a token an option does not take
// stays as written. `%k` is not supported: it stays, with a warning. An
// unset `${NAME}` (a name of two or more characters) stays as written.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ssh_config {

struct HostOptionSources {
  std::optional<std::filesystem::path> home;
  std::string local_user;
  // The node name (%l; %L is its part before the first "."), and the
  // numeric user id in decimal (%i).
  std::string local_hostname;
  std::string uid;
  // The value of an environment variable, none when unset.
  std::function<std::optional<std::string>(const std::string&)> environment;

  static HostOptionSources from_process();
};

// Set in the resolved options, with kProxyCommandNameRefused as its value,
// when the ProxyCommand would get a host or user name that may not stand in
// it; the connection then refuses to run the command.
inline constexpr std::string_view kProxyCommandRefusedOption = "corvane_ssh_proxycommand_refused";
inline constexpr std::string_view kProxyCommandNameRefused =
    "host or user name contains characters that are not allowed in a ProxyCommand";

// Whether a host or user name may be put into a ProxyCommand: letters,
// digits and ". _ - : @ % + = , [ ]" only, and no leading "-".
bool allowed_in_proxy_command(std::string_view name);

// $USER, else $USERNAME, else the account's name, else "unknown-user".
std::string local_user_name();

// `options` holds the values the sections gave `host`.
void resolve_host_options(std::string_view host, std::map<std::string, std::string>& options,
                          const HostOptionSources& sources);

}  // namespace ssh_config
