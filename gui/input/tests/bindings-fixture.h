/*
 * Provides a BindingLookup backed by plain tables, with helpers to fill them. A test builds its
 * tables with `table_of`, giving each binding an action such as `send`, and moves them into
 * ConfiguredBindings, which owns them and answers lookups by value. An absent binding is an empty
 * optional. The leader is handed out as it was given; timing and the stack of active tables are
 * left to the code under test.
 */
#pragma once

// Small binding tables for the input tests, written out by hand.

#include <initializer_list>
#include <string>
#include <utility>

#include "gui/input-map/input-map.h"
#include "gui/input/binding-lookup.h"

namespace gui::input::testing {

using input_types::KeyCode;
using input_types::Modifiers;

struct Bind {
  KeyCode key;
  Modifiers mods;
  config::KeyAssignment action;
};

// Bindings from tables given as they are: keys folded as the input map
// folds them, mouse gestures looked up exactly.
class ConfiguredBindings final : public BindingLookup {
 public:
  ConfiguredBindings(config::KeyTables keys, config::MouseBindingMap mouse,
                     std::optional<config::LeaderBinding> leader)
      : keys_(std::move(keys)), mouse_(std::move(mouse)), leader_(std::move(leader)) {}

  std::optional<config::KeyTableEntry> lookup_key(const KeyCode& key, Modifiers mods,
                                                  std::optional<std::string_view> table) const override {
    const config::KeyTable* t = &keys_.default_table;
    // A name that isn't known finds nothing and does not fall back to the default table.
    if (table) {
      auto it = keys_.by_name.find(std::string(*table));
      if (it == keys_.by_name.end()) return std::nullopt;
      t = &it->second;
    }
    // The pressed key is folded here, but `table_of` stores entries as written, so an entry has to
    // be written in its folded form to be found.
    auto found = t->find(key.normalize_shift(input_map::without_positional(mods)));
    if (found == t->end()) return std::nullopt;
    return found->second;
  }
  bool has_key_table(std::string_view name) const override {
    return keys_.by_name.contains(std::string(name));
  }
  std::optional<config::LeaderBinding> leader() const override { return leader_; }
  std::optional<config::KeyAssignment> lookup_mouse(
      const config::MouseEventTrigger& trigger,
      const config::MouseEventTriggerMods& mods) const override {
    auto found = mouse_.find({trigger, mods});
    if (found == mouse_.end()) return std::nullopt;
    return found->second;
  }

 private:
  config::KeyTables keys_;
  config::MouseBindingMap mouse_;
  std::optional<config::LeaderBinding> leader_;
};

inline config::KeyTable table_of(std::initializer_list<Bind> binds) {
  config::KeyTable table;
  // If a key is given twice, the later entry replaces the earlier.
  for (const Bind& b : binds) table[{b.key, b.mods}] = config::KeyTableEntry{b.action};
  return table;
}

inline config::KeyAssignment send(std::string text) {
  return config::KeyAssignment(config::KeyAssignment::Kind::SendString, std::move(text));
}

inline config::ActivateKeyTable table_args(std::string name) {
  config::ActivateKeyTable args;
  args.name = std::move(name);
  // Set outright, so a table stays active after a key unless the test asks for one shot.
  args.one_shot = false;
  return args;
}

}  // namespace gui::input::testing
