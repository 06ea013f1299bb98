#pragma once

// "name=value" arguments (--config of every program, -o of ssh): split at
// the first "=", both sides trimmed of white space, neither side empty.
//
//   auto pair = gui_subcommands::parse_name_value_pair(" a = b=c ");   // {"a", "b=c"}

#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "cmdline/command.h"

namespace gui_subcommands {

using NameValue = std::pair<std::string, std::string>;

// Fails with "Expected name=value, but got {}" or
// "Got empty name/value `{}`; expected name=value", the whole text in the hole.
std::expected<NameValue, std::string> parse_name_value_pair(std::string_view text);

// The value check for arguments read by parse_name_value_pair.
cmdline::ValueCheck name_value_check();

}  // namespace gui_subcommands
