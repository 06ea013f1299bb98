// The "name=value" value parser.

#include "gui-subcommands/name-value.h"

#include <fmt/format.h>

#include "utf8/white-space.h"

namespace gui_subcommands {

std::expected<NameValue, std::string> parse_name_value_pair(std::string_view text) {
  // Only the first "=" separates; later ones stay in the value.
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) {
    return std::unexpected(fmt::format("Expected name=value, but got {}", text));
  }
  const std::string_view name = utf8::trim_white_space(text.substr(0, equals));
  const std::string_view value = utf8::trim_white_space(text.substr(equals + 1));
  // Tested after trimming, so " =x" and "a= " fail just like "=x" and "a=". The message quotes the
  // text untrimmed.
  if (name.empty() || value.empty()) {
    return std::unexpected(fmt::format("Got empty name/value `{}`; expected name=value", text));
  }
  return NameValue{std::string(name), std::string(value)};
}

// Runs the full parse and discards the pair: no value means accepted, a string is the reason for
// refusal.
cmdline::ValueCheck name_value_check() {
  return [](std::string_view value) -> std::optional<std::string> {
    auto pair = parse_name_value_pair(value);
    if (pair) return std::nullopt;
    return pair.error();
  };
}

}  // namespace gui_subcommands
