#pragma once

// The options of `ls-fonts`: list every font, or explain which fonts render
// a text or a code point sequence.

#include <optional>
#include <string>

#include "cmdline/command.h"
#include "cmdline/matches.h"
#include "dynamic-value/debug-text.h"

namespace gui_subcommands {

struct LsFontsCommand {
  bool list_system = false;
  std::optional<std::string> text;
  // Comma separated hex values, unchanged.
  std::optional<std::string> codepoints;
  bool rasterize_ascii = false;

  static cmdline::Command& add_arguments(cmdline::Command& command);
  static cmdline::ParseResult<LsFontsCommand> from_matches(const cmdline::Matches& matches);
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const LsFontsCommand&, const LsFontsCommand&) = default;
};

}  // namespace gui_subcommands
