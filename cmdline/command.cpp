// Argument constructors, display names and lookups.

#include "cmdline/command.h"

#include <fmt/format.h>

namespace cmdline {

Arg Arg::flag(std::string id) {
  Arg arg;
  arg.id = std::move(id);
  arg.kind = ArgKind::Flag;
  return arg;
}

Arg Arg::option(std::string id, std::string value_name) {
  Arg arg;
  arg.id = std::move(id);
  arg.kind = ArgKind::Option;
  arg.value_name = std::move(value_name);
  return arg;
}

Arg Arg::positional(std::string id, std::string value_name) {
  Arg arg;
  arg.id = std::move(id);
  arg.kind = ArgKind::Positional;
  arg.value_name = std::move(value_name);
  return arg;
}

// A positional shows just its value name; otherwise the long name wins over the short one, and an
// option adds its value: "--config <name=value>".
std::string Arg::display_name() const {
  if (kind == ArgKind::Positional) {
    if (multiple) return fmt::format("[{}]...", value_name);
    return fmt::format("<{}>", value_name);
  }
  const std::string name =
      long_name.empty() ? fmt::format("-{}", short_name) : fmt::format("--{}", long_name);
  if (kind == ArgKind::Flag) return name;
  return fmt::format("{} <{}>", name, value_name);
}

// The first match wins. The pointer leads into `args`, so adding another argument afterwards can
// invalidate it.
const Arg* Command::find_arg(std::string_view id) const {
  for (const auto& arg : args) {
    if (arg.id == id) return &arg;
  }
  return nullptr;
}

// Compares names only; `short_alias` is not looked at here. The result points into `subcommands`
// and is null for an unknown word.
const Command* Command::find_subcommand(std::string_view word) const {
  for (const auto& sub : subcommands) {
    if (sub.name == word) return &sub;
  }
  return nullptr;
}

}  // namespace cmdline
