#pragma once

// The keywords of ssh_config that OpenSSH's client knows (among them the
// deprecated ones it still accepts), and this client's own. An option given
// on the command line under another name is refused, as OpenSSH refuses it,
// rather than silently ignored.

#include <string_view>

namespace ssh_config {

// `keyword` in lower case.
bool is_known_keyword(std::string_view keyword);

// Set in an option map whose options cannot be used: its value is the
// reason, with which the connection fails before it starts.
inline constexpr std::string_view kRefusedOption = "corvane_ssh_refused";

// Set in an option map to the options the user named for the connection
// (on the command line), separated by spaces: the session refuses those it
// does not carry out.
inline constexpr std::string_view kNamedOptions = "corvane_ssh_named_options";

}  // namespace ssh_config
