#pragma once

// One line of an ssh_config file split into its keyword and arguments.
// The keyword is separated from the arguments by white space, or by optional
// white space around a single "="; arguments are separated by white space and
// may be enclosed in double quotes to hold white space. Keywords are
// compared without regard to letter case, so the keyword comes back in lower
// case; arguments keep theirs. A "#" that begins an argument starts a
// comment. The commands (ProxyCommand, LocalCommand, RemoteCommand,
// KnownHostsCommand) are one argument: the rest of the line as written,
// without a pair of double quotes around the whole of it.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ssh_config {

struct ConfigLine {
  std::string keyword;  // lower case
  std::vector<std::string> args;

  friend bool operator==(const ConfigLine&, const ConfigLine&) = default;
};

// Nothing for an empty or comment line; an error text for a line that cannot
// be read ("unterminated quoted argument", "missing argument to {}").
std::expected<std::optional<ConfigLine>, std::string> parse_config_line(std::string_view line);

}  // namespace ssh_config
