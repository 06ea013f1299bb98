#pragma once

// What key and mouse input asks of the window's bindings: a key in the
// default table or a named one, whether a named table exists, the leader,
// and a mouse gesture. The window's input map answers (input-map-bindings.h);
// tests answer from tables of their own.

#include <optional>
#include <string>
#include <string_view>

#include "config/keys/binding-tables.h"

namespace gui::input {

class BindingLookup {
 public:
  virtual ~BindingLookup() = default;
  // The entry bound to the key, SHIFT folded into letters and the sided
  // modifier bits ignored; `table` names a key table, none is the default
  // table. A table that does not exist binds nothing.
  virtual std::optional<config::KeyTableEntry> lookup_key(const input_types::KeyCode& key,
                                                          input_types::Modifiers mods,
                                                          std::optional<std::string_view> table) const = 0;
  virtual bool has_key_table(std::string_view name) const = 0;
  virtual std::optional<config::LeaderBinding> leader() const = 0;
  virtual std::optional<config::KeyAssignment> lookup_mouse(
      const config::MouseEventTrigger& trigger, const config::MouseEventTriggerMods& mods) const = 0;
};

}  // namespace gui::input
