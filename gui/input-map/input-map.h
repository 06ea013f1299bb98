#pragma once

// The key and mouse bindings of one terminal window, built once from a
// Config and read-only afterwards. Precedence is settled at construction
// (configured bindings, then the defaults of the command table, then the
// removal of DisableDefaultAssignment, then mouse bindings that apply on
// either screen split into one per screen); lookups are exact.
//
//   InputMap map(config);
//   if (auto entry = map.lookup_key(key, mods, std::nullopt)) perform(entry->action);
//   if (auto entry = map.lookup_key(key, mods, "resize_pane")) ...
//   if (map.is_leader(key, mods)) start_leader(map.leader()->timeout);
//   auto action = map.lookup_mouse(mouse_lookup_trigger(trigger),
//                                  mouse_lookup_mods(mods, alt_screen, grabbed, bypass));
//
// A window builds a fresh map on every configuration reload and drops the
// old one; the map keeps no reference to the Config.

#include <bitset>
#include <optional>
#include <string_view>

#include "config/actions/key-assignment.h"
#include "config/keys/binding-tables.h"
#include "config/keys/mouse-binding.h"
#include "config/schema/config.h"
#include "input-types/key-code.h"
#include "input-types/modifiers.h"

namespace gui::input_map {

// The bits that tell which of two keys was held (LEFT_ALT, RIGHT_ALT,
// LEFT_CTRL, RIGHT_CTRL, LEFT_SHIFT, RIGHT_SHIFT) and ENHANCED_KEY; bindings
// never name them, so lookups clear them.
inline constexpr input_types::Modifiers kPositionalModifiers =
    input_types::Modifiers::from_bits(0x1F60);

// `mods` without the positional bits.
constexpr input_types::Modifiers without_positional(input_types::Modifiers mods) {
  return mods - kPositionalModifiers;
}

class InputMap {
 public:
  // Cannot fail: bindings arrive converted and conflicts resolve by
  // precedence.
  explicit InputMap(const config::Config& config);

  // The default table and the named ones; "copy_mode" and "search_mode"
  // are always among the named tables.
  const config::KeyTables& keys() const { return keys_; }
  // Absent when the configuration has no leader.
  const std::optional<config::LeaderBinding>& leader() const { return leader_; }
  // Every binding has an explicit screen (never AltScreenCondition::Any).
  const config::MouseBindingMap& mouse() const { return mouse_; }

  // The named table, or nullptr; names compare exactly (case too).
  const config::KeyTable* table(std::string_view name) const;
  bool has_table(std::string_view name) const { return table(name) != nullptr; }

  // A copy of the entry bound to the key in the named table (none: the
  // default table). The positional bits are cleared and SHIFT is folded
  // into a letter key before the exact lookup. A table that does not exist
  // binds nothing.
  std::optional<config::KeyTableEntry> lookup_key(const input_types::KeyCode& key,
                                                  input_types::Modifiers mods,
                                                  std::optional<std::string_view> table_name) const;

  // Whether the key, with the positional bits cleared, is the leader key
  // with exactly the leader's modifiers.
  bool is_leader(const input_types::KeyCode& key, input_types::Modifiers mods) const;

  // A copy of the action bound to the gesture; the positional bits of
  // `mods.mods` are cleared first.
  std::optional<config::KeyAssignment> lookup_mouse(const config::MouseEventTrigger& trigger,
                                                    config::MouseEventTriggerMods mods) const;

 private:
  config::KeyTables keys_;
  // The kinds of key the default table binds. Every press is offered as its
  // physical and raw key too, kinds that tables seldom bind: those are
  // answered without hashing the key.
  std::bitset<input_types::KeyCode::kKindCount> default_kinds_;
  std::optional<config::LeaderBinding> leader_;
  config::MouseBindingMap mouse_;
};

// The conditions a window passes to lookup_mouse for an event over a pane:
// the held modifiers and which screen the pane shows. When the pane grabs
// the mouse the bindings for mouse reporting apply, unless every modifier
// of `bypass` (the option bypass_mouse_reporting_modifiers) is held: then
// those modifiers are removed and the ordinary bindings apply.
config::MouseEventTriggerMods mouse_lookup_mods(input_types::Modifiers mods, bool alt_screen,
                                                bool pane_grabs_mouse,
                                                input_types::Modifiers bypass);

// The trigger a window looks up for an event: as it came, except that a
// wheel button is looked up with streak 1 and amount 1.
config::MouseEventTrigger mouse_lookup_trigger(config::MouseEventTrigger trigger);

}  // namespace gui::input_map
