#pragma once

// The lookup tables built from the configured bindings: key tables keyed by
// the resolved key and modifiers, the mouse map keyed by gesture and
// conditions, and the resolved leader. The window's input map builds them
// from a Config (Config::key_bindings, Config::mouse_binding_map) each time
// it is created or its configuration reloads:
//
//   KeyTables tables = config.key_bindings();
//   auto found = tables.default_table.find({KeyCode::Char('A'), Modifiers::CTRL});
//
// Every table holds its own copies of the actions; the Config is not needed
// once they are built.

#include <chrono>
#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "config/actions/key-assignment.h"
#include "config/keys/configured-key-code.h"
#include "config/keys/key-binding.h"
#include "config/keys/mouse-binding.h"
#include "input-types/key-code.h"
#include "input-types/modifiers.h"

namespace config {

using KeyPress = std::pair<input_types::KeyCode, input_types::Modifiers>;

struct KeyPressHash {
  std::size_t operator()(const KeyPress& press) const noexcept;
};

struct KeyTableEntry {
  KeyAssignment action;

  friend bool operator==(const KeyTableEntry&, const KeyTableEntry&) = default;
};

using KeyTable = std::unordered_map<KeyPress, KeyTableEntry, KeyPressHash>;

struct KeyTables {
  KeyTable default_table;                             // from `keys`
  std::unordered_map<std::string, KeyTable> by_name;  // from `key_tables`

  friend bool operator==(const KeyTables&, const KeyTables&) = default;
};

using MouseGesture = std::pair<MouseEventTrigger, MouseEventTriggerMods>;

struct MouseGestureHash {
  std::size_t operator()(const MouseGesture& gesture) const noexcept;
};

using MouseBindingMap = std::unordered_map<MouseGesture, KeyAssignment, MouseGestureHash>;

// The pair a binding is stored under: its key read as `preference` says,
// then SHIFT folded into a letter key.
KeyPress binding_key_press(const KeyNoAction& key, KeyMapPreference preference);

// One table from a list of bindings; of bindings that land on the same pair
// the last one wins.
KeyTable build_key_table(std::span<const Key> keys, KeyMapPreference preference);

KeyTables build_key_tables(std::span<const Key> keys,
                           const std::map<std::string, std::vector<Key>>& key_tables,
                           KeyMapPreference preference);

// The gestures exactly as configured; the last binding of a gesture wins.
MouseBindingMap build_mouse_binding_map(std::span<const Mouse> bindings);

// Drops every binding to DisableDefaultAssignment, so that a configuration
// that binds a key or gesture to it leaves that key unbound rather than
// bound to an action that does nothing.
void remove_disabled_assignments(KeyTable& table);
void remove_disabled_assignments(MouseBindingMap& map);

// The leader as the input map waits for it: its key read by the preference,
// its modifiers as configured (SHIFT is not folded), its timeout.
struct LeaderBinding {
  input_types::KeyCode key;
  input_types::Modifiers mods;
  std::chrono::milliseconds timeout;

  friend bool operator==(const LeaderBinding&, const LeaderBinding&) = default;
};

LeaderBinding resolve_leader(const LeaderKey& leader, KeyMapPreference preference);

}  // namespace config
