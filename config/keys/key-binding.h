#pragma once

// Key bindings and the leader key. A binding is one flat table that holds
// the key, its modifiers and the action:
//
//   {key = "a", mods = "CTRL|SHIFT", action = {ActivateTab = 0}}
//   {key = "b", mods = "CTRL", timeout_milliseconds = 1000}   -- the leader
//
// Keys a binding does not know are ignored whatever the caller's policy,
// also inside the action it holds.

#include <cstdint>
#include <expected>

#include <fmt/format.h>

#include "config/actions/key-assignment.h"
#include "config/keys/key-no-action.h"
#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace config {

struct Key {
  KeyNoAction key;
  KeyAssignment action;

  static std::expected<Key, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  // Key { key: KeyNoAction { key: ..., mods: ... }, action: ... }
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const Key&, const Key&) = default;
};

struct LeaderKey {
  KeyNoAction key;
  std::uint64_t timeout_milliseconds = 1000;  // how long the leader stays active

  static std::expected<LeaderKey, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const LeaderKey&, const LeaderKey&) = default;
};

}  // namespace config

// Log records: the debug text with spawn environments redacted.
template <>
struct fmt::formatter<config::Key> : fmt::formatter<std::string_view> {
  auto format(const config::Key& key, fmt::format_context& ctx) const
      -> fmt::format_context::iterator;
};
