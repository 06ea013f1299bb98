// Building the key tables, the mouse map and the leader from the bindings.

#include "config/keys/binding-tables.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

namespace config {
namespace {

// Shifts the seed before adding, so the same values mixed in another order generally give another
// hash.
std::size_t mixed(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace

std::size_t KeyPressHash::operator()(const KeyPress& press) const noexcept {
  return mixed(std::hash<input_types::KeyCode>{}(press.first), press.second.bits());
}

// Equal gestures must hash alike, so a field added here must also take part in their comparison.
std::size_t MouseGestureHash::operator()(const MouseGesture& gesture) const noexcept {
  const MouseEventTrigger& trigger = gesture.first;
  const MouseEventTriggerMods& mods = gesture.second;
  std::size_t h = static_cast<std::size_t>(trigger.kind);
  h = mixed(h, trigger.streak);
  h = mixed(h, static_cast<std::size_t>(trigger.button.kind));
  // For a button that is no wheel, 0 stands in, so an amount left in it cannot change the hash.
  h = mixed(h, trigger.button.is_wheel() ? trigger.button.amount : 0);
  h = mixed(h, mods.mods.bits());
  h = mixed(h, mods.mouse_reporting ? 1 : 0);
  return mixed(h, static_cast<std::size_t>(mods.alt_screen));
}

KeyPress binding_key_press(const KeyNoAction& key, KeyMapPreference preference) {
  // The key is resolved first because SHIFT is folded on the resolved code. A lookup must bring
  // its key press to the same form or it will miss.
  return resolve_config_key_code(key.key, preference).normalize_shift(key.mods);
}

KeyTable build_key_table(std::span<const Key> keys, KeyMapPreference preference) {
  KeyTable table;
  for (const Key& key : keys) {
    // Bindings written differently can meet here: under the mapped preference "A" and "mapped:A"
    // resolve to the same code, and the later one replaces the earlier.
    table.insert_or_assign(binding_key_press(key.key, preference), KeyTableEntry{key.action});
  }
  return table;
}

KeyTables build_key_tables(std::span<const Key> keys,
                           const std::map<std::string, std::vector<Key>>& key_tables,
                           KeyMapPreference preference) {
  KeyTables tables;
  tables.default_table = build_key_table(keys, preference);
  for (const auto& [name, bindings] : key_tables) {
    // Each named table is built on its own, so its bindings neither replace nor inherit those of
    // the default table.
    tables.by_name.insert_or_assign(name, build_key_table(bindings, preference));
  }
  return tables;
}

MouseBindingMap build_mouse_binding_map(std::span<const Mouse> bindings) {
  MouseBindingMap map;
  for (const Mouse& binding : bindings) {
    // The modifiers and other conditions are part of the key, so one event can hold a separate
    // action for each set of them.
    map.insert_or_assign(MouseGesture{binding.event, binding.mods}, binding.action);
  }
  return map;
}

// Call this once the table is complete. A disabling entry must first replace the earlier binding
// of its key; removed sooner, it would leave that binding in force.
void remove_disabled_assignments(KeyTable& table) {
  std::erase_if(table, [](const auto& binding) {
    return binding.second.action.kind() == KeyAssignment::Kind::DisableDefaultAssignment;
  });
}

void remove_disabled_assignments(MouseBindingMap& map) {
  std::erase_if(map, [](const auto& binding) {
    return binding.second.kind() == KeyAssignment::Kind::DisableDefaultAssignment;
  });
}

LeaderBinding resolve_leader(const LeaderKey& leader, KeyMapPreference preference) {
  // A timeout past the signed range would wrap to a negative one.
  using Rep = std::chrono::milliseconds::rep;
  // The minimum is taken as an unsigned 64-bit number, before the cast: 1000 stays 1000, and
  // anything above the signed maximum becomes that maximum.
  const auto timeout = static_cast<Rep>(
      std::min<std::uint64_t>(leader.timeout_milliseconds, std::numeric_limits<Rep>::max()));
  return {resolve_config_key_code(leader.key.key, preference), leader.key.mods,
          std::chrono::milliseconds(timeout)};
}

}  // namespace config
