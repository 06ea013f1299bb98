/*
 * Answers key and mouse binding queries by forwarding each one unchanged to an input map built
 * from the configuration and held by value, so rules such as modifier folding or screen preference
 * are the map's own and none are added here.
 */
#pragma once

// The window's input map as the bindings key and mouse input look up.
//
//   window.set_bindings(std::make_shared<InputMapBindings>(config));

#include "gui/input-map/input-map.h"
#include "gui/input/binding-lookup.h"

namespace gui::input {

class InputMapBindings final : public BindingLookup {
 public:
  explicit InputMapBindings(const config::Config& config) : map_(config) {}

  std::optional<config::KeyTableEntry> lookup_key(const input_types::KeyCode& key,
                                                  input_types::Modifiers mods,
                                                  std::optional<std::string_view> table) const override {
    return map_.lookup_key(key, mods, table);
  }
  bool has_key_table(std::string_view name) const override { return map_.has_table(name); }
  std::optional<config::LeaderBinding> leader() const override { return map_.leader(); }
  std::optional<config::KeyAssignment> lookup_mouse(
      const config::MouseEventTrigger& trigger,
      const config::MouseEventTriggerMods& mods) const override {
    return map_.lookup_mouse(trigger, mods);
  }
  // The reference points into this object, so a caller that keeps it must also keep the owning
  // shared pointer.
  const input_map::InputMap& map() const { return map_; }

 private:
  input_map::InputMap map_;
};

}  // namespace gui::input
