// Building the input map from a Config, and its lookups.

#include "gui/input-map/input-map.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "gui/commands/command-def.h"
#include "gui/input-map/copy-mode-tables.h"
#include "gui/input-map/default-mouse-bindings.h"

namespace gui::input_map {
namespace {

using config::AltScreenCondition;
using config::KeyAssignment;
using config::MouseBindingMap;
using config::MouseGesture;
using config::MouseGestureHash;

void add_default_keys(config::KeyTable& table, const config::Config& config) {
  // Configured keys were stored first, and among the defaults the first
  // command to name a key keeps it.
  for (const commands::ExpandedCommand& command : commands::CommandDef::default_commands(config)) {
    for (const config::KeyPress& press : command.keys) {
      // The press is stored in the form that lookup_key searches for, with SHIFT folded into the
      // key. try_emplace leaves a taken press alone, which is what gives earlier entries
      // precedence.
      table.try_emplace(press.first.normalize_shift(press.second),
                        config::KeyTableEntry{command.action});
    }
  }
}

// Splits every binding for either screen into one per screen. A default
// binding never lands on a gesture the configuration bound itself, also
// when that binding was to DisableDefaultAssignment and is gone by now.
void split_any_screen(MouseBindingMap& mouse,
                      const std::unordered_set<MouseGesture, MouseGestureHash>& configured,
                      const std::unordered_set<MouseGesture, MouseGestureHash>& defaults) {
  // One half of a split binding. The halves wait in a list until the walk over the map is over, so
  // that it never meets entries it has added itself.
  struct Made {
    MouseGesture gesture;
    KeyAssignment action;
    bool from_default;
  };
  std::vector<Made> made;
  for (auto it = mouse.begin(); it != mouse.end();) {
    if (it->first.second.alt_screen != AltScreenCondition::Any) {
      ++it;
      continue;
    }
    // Has to be asked before the screen is changed, since the set holds the gestures as they were
    // added, with Any.
    const bool from_default = defaults.contains(it->first);
    for (AltScreenCondition screen : {AltScreenCondition::True, AltScreenCondition::False}) {
      MouseGesture gesture = it->first;
      gesture.second.alt_screen = screen;
      made.push_back({std::move(gesture), it->second, from_default});
    }
    it = mouse.erase(it);
  }
  for (Made& m : made) {
    // If the configuration binds a left click for the alternate screen only, the default for Any
    // loses its True half here and keeps its False half.
    if (m.from_default && configured.contains(m.gesture)) continue;
    mouse.insert_or_assign(std::move(m.gesture), std::move(m.action));
  }
}

}  // namespace

// The order of the steps matters: configured bindings come first, defaults fill the gaps, disabled
// entries go, and only then are the mouse bindings split by screen.
InputMap::InputMap(const config::Config& config)
    : keys_(config.key_bindings()), mouse_(config.mouse_binding_map()) {
  if (config.leader) leader_ = config::resolve_leader(*config.leader, config.key_map_preference);

  if (!config.disable_default_key_bindings) add_default_keys(keys_.default_table, config);

  // Taken before any default is added and before disabled entries are removed, so it also
  // remembers the gestures that were only disabled.
  std::unordered_set<MouseGesture, MouseGestureHash> configured;
  for (const auto& [gesture, action] : mouse_) configured.insert(gesture);
  std::unordered_set<MouseGesture, MouseGestureHash> defaults;
  if (!config.disable_default_mouse_bindings) {
    for (config::Mouse& binding : default_mouse_bindings()) {
      MouseGesture gesture{binding.event, binding.mods};
      // Only a default that was really inserted is recorded; otherwise the gesture is the
      // configuration's and must not be treated as a default when it is split.
      if (mouse_.try_emplace(gesture, std::move(binding.action)).second) {
        defaults.insert(std::move(gesture));
      }
    }
  }

  // Must follow the defaults: until now a disabled entry has held its place and kept the default
  // out. Removed earlier, it would let that default in.
  config::remove_disabled_assignments(keys_.default_table);
  config::remove_disabled_assignments(mouse_);
  split_any_screen(mouse_, configured, defaults);

  // Added even when the default key bindings are disabled, as that setting covers only the default
  // table.
  keys_.by_name.try_emplace("copy_mode", copy_mode_key_table());
  keys_.by_name.try_emplace("search_mode", search_mode_key_table());
  // Notes which kinds of key the finished default table holds, so lookup_key can reject others
  // without a search. A key added to the table after this loop could be missed.
  for (const auto& [press, entry] : keys_.default_table) {
    default_kinds_.set(static_cast<std::size_t>(press.first.kind()));
  }
}

// Null when no table has this name. The pointer refers into this map and must not outlive it.
const config::KeyTable* InputMap::table(std::string_view name) const {
  auto found = keys_.by_name.find(std::string(name));
  return found == keys_.by_name.end() ? nullptr : &found->second;
}

// Without a table name the default table is searched. With one, only that table is: an unknown
// name or an unbound key gives nullopt, with no fallback to the default table.
std::optional<config::KeyTableEntry> InputMap::lookup_key(
    const input_types::KeyCode& key, input_types::Modifiers mods,
    std::optional<std::string_view> table_name) const {
  // Folding SHIFT into a letter keeps its kind.
  if (!table_name && !default_kinds_.test(static_cast<std::size_t>(key.kind()))) {
    return std::nullopt;
  }
  const config::KeyTable* lookup_table = table_name ? table(*table_name) : &keys_.default_table;
  if (lookup_table == nullptr) return std::nullopt;
  auto found = lookup_table->find(key.normalize_shift(without_positional(mods)));
  if (found == lookup_table->end()) return std::nullopt;
  return found->second;
}

bool InputMap::is_leader(const input_types::KeyCode& key, input_types::Modifiers mods) const {
  return leader_ && leader_->key == key && leader_->mods == without_positional(mods);
}

// Needs an exact match, so the arguments should come from the two helpers below. A screen of Any
// finds nothing, since the constructor has split all such bindings.
std::optional<config::KeyAssignment> InputMap::lookup_mouse(
    const config::MouseEventTrigger& trigger, config::MouseEventTriggerMods mods) const {
  mods.mods = without_positional(mods.mods);
  auto found = mouse_.find(MouseGesture{trigger, mods});
  if (found == mouse_.end()) return std::nullopt;
  return found->second;
}

// The bypass modifiers take the mouse back from a pane that grabs it, and are then removed so that
// the rest can match. With SHIFT as bypass, SHIFT+ALT is looked up as ALT with reporting false.
// When the pane does not grab the mouse, SHIFT stays and can match its own bindings.
config::MouseEventTriggerMods mouse_lookup_mods(input_types::Modifiers mods, bool alt_screen,
                                                bool pane_grabs_mouse,
                                                input_types::Modifiers bypass) {
  bool reporting = false;
  if (pane_grabs_mouse) {
    if (mods.contains(bypass)) {
      mods.remove(bypass);
    } else {
      reporting = true;
    }
  }
  return {mods, reporting, alt_screen ? AltScreenCondition::True : AltScreenCondition::False};
}

// A wheel event of amount 5 thus finds the binding made for amount 1. The trigger is a copy, so
// the caller's own keeps the real amount.
config::MouseEventTrigger mouse_lookup_trigger(config::MouseEventTrigger trigger) {
  if (trigger.button.is_wheel()) {
    trigger.streak = 1;
    trigger.button.amount = 1;
  }
  return trigger;
}

}  // namespace gui::input_map
