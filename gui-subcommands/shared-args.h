#pragma once

// Arguments that several subcommand records share (--class, --workspace,
// --position, the trailing program), the default window class their help
// names, and the readers of the typed values they carry.

#include <optional>
#include <string>
#include <string_view>

#include "cmdline/command.h"
#include "cmdline/matches.h"
#include "config/types/gui-position.h"

namespace gui_subcommands {

// The window class of every GUI window unless --class names another; also
// the name of the per-display socket link and the notification icon.
inline constexpr std::string_view kDefaultWindowClass = "org.tondrel.tty";

cmdline::Arg class_arg();
cmdline::Arg workspace_arg();
// With the closing note on Wayland for `start` only.
cmdline::Arg position_arg(bool wayland_note);
cmdline::Arg prog_arg(std::string help);

// The --position value; the parse has checked it already.
cmdline::ParseResult<std::optional<config::GuiPosition>> read_position(const cmdline::Matches& matches);

// An unsigned decimal integer of the machine word's width with an optional
// leading "+"; fails with "cannot parse integer from empty string",
// "invalid digit found in string" or "number too large to fit in target type".
std::expected<std::size_t, std::string> parse_unsigned_word(std::string_view text);

}  // namespace gui_subcommands
