// The shared arguments and their value readers.

#include "gui-subcommands/shared-args.h"

#include <fmt/format.h>

#include <limits>

namespace gui_subcommands {

// The help takes the default from kDefaultWindowClass, so the text follows the constant when it
// changes.
cmdline::Arg class_arg() {
  return cmdline::Arg::option("class", "CLASS")
      .long_name_is("class")
      .utf8_text()
      .help_is(fmt::format(
          "Override the default windowing system class. The default is \"{}\". Under X11 and "
          "Windows this changes the window class. Under Wayland this changes the app_id. This "
          "changes the class for all windows spawned by this instance of tondrel-tty-gui, including "
          "error, update and ssh authentication dialogs",
          kDefaultWindowClass));
}

cmdline::Arg workspace_arg() {
  return cmdline::Arg::option("workspace", "WORKSPACE")
      .long_name_is("workspace")
      .utf8_text()
      .help_is(
          "Override the default workspace with the provided name. The default is \"default\"");
}

// Builds the long help as the short sentence, a blank line and a table of examples, with the
// Wayland note appended on request. The flag affects the help alone, not which positions are
// accepted.
cmdline::Arg position_arg(bool wayland_note) {
  constexpr std::string_view kShort = "Override the position for the initial window launched by this process.";
  std::string long_help = fmt::format("{}\n\n", kShort);
  const std::pair<std::string_view, std::string_view> examples[] = {
      {"--position 10,20", "to set x=10, y=20 in screen coordinates"},
      {"--position screen:10,20", "to set x=10, y=20 in screen coordinates"},
      {"--position main:10,20", "to set x=10, y=20 relative to the main monitor"},
      {"--position active:10,20", "to set x=10, y=20 relative to the active monitor"},
      {"--position HDMI-1:10,20", "to set x=10, y=20 relative to the monitor named HDMI-1"},
  };
  for (std::size_t i = 0; i < std::size(examples); ++i) {
    // The newline goes before each row but the first, so the table has no trailing line break and
    // the note can add its own blank line.
    if (i > 0) long_help += "\n";
    // Pads the left column to 26 characters: "--position 10,20" has 16 and gets 10 spaces, the
    // longest rows have 23 and get 3. An example of 26 or more would run into its description.
    long_help += fmt::format("{:<26}{}", examples[i].first, examples[i].second);
  }
  if (wayland_note) {
    long_help += "\n\nNote that Wayland does not allow applications to control window positioning.";
  }
  return cmdline::Arg::option("position", "POSITION")
      .long_name_is("position")
      .help_is(std::string(kShort))
      .long_help_is(std::move(long_help))
      .checked([](std::string_view value) -> std::optional<std::string> {
        // Validates only; read_position parses the text again to obtain the position.
        auto position = config::GuiPosition::from_command_line(value);
        if (position) return std::nullopt;
        return position.error();
      });
}

cmdline::Arg prog_arg(std::string help) {
  return cmdline::Arg::positional("prog", "PROG").many().help_is(std::move(help));
}

// Separates three outcomes: a failed lookup passes its error on, an option that was not given
// succeeds with an empty optional, and text that does not parse becomes an InvalidValue error
// quoting it.
cmdline::ParseResult<std::optional<config::GuiPosition>> read_position(const cmdline::Matches& matches) {
  auto text = matches.value("position");
  if (!text) return std::unexpected(text.error());
  // `text` is a result holding an optional: the line above tested the result, this one tests
  // whether a value was given.
  if (!*text) return std::optional<config::GuiPosition>{};
  auto position = config::GuiPosition::from_command_line(**text);
  if (!position) {
    return cmdline::parse_failure(cmdline::ErrorKind::InvalidValue,
                                  fmt::format("invalid value '{}' for '--position <POSITION>': {}",
                                              **text, position.error()));
  }
  return std::optional<config::GuiPosition>(*position);
}

std::expected<std::size_t, std::string> parse_unsigned_word(std::string_view text) {
  if (text.empty()) return std::unexpected("cannot parse integer from empty string");
  // Strips a single "+", so "+42" reads as 42, while "++42" and "-42" fail on the sign. A lone "+"
  // is reported as an invalid digit, not as empty.
  std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
  if (digits.empty()) return std::unexpected("invalid digit found in string");
  std::size_t value = 0;
  // All characters are checked before any arithmetic, so an overlong number with a stray letter
  // reports the invalid digit and not the overflow.
  for (char c : digits) {
    if (c < '0' || c > '9') return std::unexpected("invalid digit found in string");
  }
  for (char c : digits) {
    const std::size_t digit = static_cast<std::size_t>(c - '0');
    // Tests before multiplying, because unsigned arithmetic would wrap silently. With 64 bits the
    // maximum ends in ...1615: at value 1844674407370955161 a digit 5 still fits, while for 6 the
    // limit drops to 1844674407370955160 and the number is refused.
    if (value > (std::numeric_limits<std::size_t>::max() - digit) / 10) {
      return std::unexpected("number too large to fit in target type");
    }
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace gui_subcommands
