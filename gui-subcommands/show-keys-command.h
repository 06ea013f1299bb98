#pragma once

// The options of `show-keys`: the listing as text or as Lua statements,
// optionally of one key table.

#include <optional>
#include <string>

#include "cmdline/command.h"
#include "cmdline/matches.h"
#include "dynamic-value/debug-text.h"

namespace gui_subcommands {

struct ShowKeysCommand {
  bool lua = false;
  std::optional<std::string> key_table;

  static cmdline::Command& add_arguments(cmdline::Command& command);
  static cmdline::ParseResult<ShowKeysCommand> from_matches(const cmdline::Matches& matches);
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const ShowKeysCommand&, const ShowKeysCommand&) = default;
};

}  // namespace gui_subcommands
