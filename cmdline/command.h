#pragma once

// The definition of a command line: a command with its arguments (flags,
// options taking values, positional arguments, a trailing list that takes
// every word after it) and its subcommands. Definitions are plain values
// built once and handed to `parse` (parse.h) and the help pages (help.h).
//
//   cmdline::Command command("tondrel-tty-gui");
//   command.about = "...";
//   command.arg(cmdline::Arg::flag("skip_config").shorthand('n').long_name_is("skip-config")
//                   .help_is("Skip loading tondrel-tty.lua"));
//   command.subcommand(start_definition());
//
// An argument's id names it in matches, conflicts and requirements; its
// long name defaults to nothing (a short-only or positional argument).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cmdline {

enum class ArgKind { Flag, Option, Positional };

// A value check: nothing when the value is accepted, else the reason.
using ValueCheck = std::function<std::optional<std::string>(std::string_view value)>;

struct Arg {
  std::string id;
  ArgKind kind = ArgKind::Flag;
  char short_name = 0;
  std::string long_name;
  std::string value_name;
  std::string help;
  // Shown by --help in place of `help` where set.
  std::string long_help;
  // Options: one value per occurrence, any number of occurrences.
  // Positionals: this one and every word after it (trailing).
  bool multiple = false;
  // Positionals with `multiple`: options may still follow the first word;
  // only "--" makes the later words values.
  bool options_may_follow = false;
  bool required = false;
  bool hidden = false;
  // Values must be UTF-8 text; others are taken byte for byte.
  bool text = false;
  std::vector<std::string> conflicts_with;
  std::vector<std::string> requires_ids;
  ValueCheck check;

  static Arg flag(std::string id);
  static Arg option(std::string id, std::string value_name);
  static Arg positional(std::string id, std::string value_name);

  Arg&& shorthand(char c) && { short_name = c; return std::move(*this); }
  Arg&& long_name_is(std::string name) && { long_name = std::move(name); return std::move(*this); }
  Arg&& help_is(std::string text) && { help = std::move(text); return std::move(*this); }
  Arg&& long_help_is(std::string text) && { long_help = std::move(text); return std::move(*this); }
  Arg&& many() && { multiple = true; return std::move(*this); }
  Arg&& many_between_options() && {
    multiple = true;
    options_may_follow = true;
    return std::move(*this);
  }
  Arg&& required_arg() && { required = true; return std::move(*this); }
  Arg&& hide() && { hidden = true; return std::move(*this); }
  Arg&& utf8_text() && { text = true; return std::move(*this); }
  Arg&& conflicts(std::string other) && {
    conflicts_with.push_back(std::move(other));
    return std::move(*this);
  }
  Arg&& needs(std::string other) && {
    requires_ids.push_back(std::move(other));
    return std::move(*this);
  }
  Arg&& checked(ValueCheck value_check) && {
    check = std::move(value_check);
    text = true;
    return std::move(*this);
  }

  // "--config <name=value>", "-v", "<PORT>", "[PROG]..." as messages name it.
  std::string display_name() const;
};

struct Command {
  explicit Command(std::string command_name = {}) : name(std::move(command_name)) {}

  std::string name;
  std::string about;
  // Shown by --help in place of `about` where set.
  std::string long_about;
  // Adds -V/--version when set.
  std::optional<std::string> version;
  // Left out of the parent's list of subcommands.
  bool hidden = false;
  // A short option word ("-e") that selects this subcommand in place of its
  // name; never listed.
  char short_alias = 0;
  std::vector<Arg> args;
  std::vector<Command> subcommands;

  Command& arg(Arg argument) {
    args.push_back(std::move(argument));
    return *this;
  }
  Command& subcommand(Command command) {
    subcommands.push_back(std::move(command));
    return *this;
  }

  const Arg* find_arg(std::string_view id) const;
  const Command* find_subcommand(std::string_view name) const;
};

}  // namespace cmdline
