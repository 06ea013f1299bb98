#pragma once

// The options of `serial`: the device, its baud rate, the window class and
// position.

#include <cstddef>
#include <optional>
#include <string>

#include "cmdline/command.h"
#include "cmdline/matches.h"
#include "config/types/gui-position.h"
#include "dynamic-value/debug-text.h"

namespace gui_subcommands {

struct SerialCommand {
  // Absent: the caller applies 9600.
  std::optional<std::size_t> baud;
  std::optional<std::string> class_name;
  std::optional<config::GuiPosition> position;
  std::string port;

  static cmdline::Command& add_arguments(cmdline::Command& command);
  static cmdline::ParseResult<SerialCommand> from_matches(const cmdline::Matches& matches);
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const SerialCommand&, const SerialCommand&) = default;
};

}  // namespace gui_subcommands
