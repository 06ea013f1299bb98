#pragma once

// What key and mouse input asks of the window's bindings: a key in the
// default table or a named one, whether a named table exists, the leader,
// and a mouse gesture. The window's input map answers; `ConfiguredBindings`
// answers from a configuration's own tables (the bindings as written,
// without the built-in defaults) and serves tests and benchmarks.
//
//   ConfiguredBindings bindings(config);
//   auto entry = bindings.lookup_key(KeyCode::Char('t'), Modifiers::CTRL | Modifiers::SHIFT, {});

#include <optional>
#include <string>
#include <string_view>

#include "config/keys/binding-tables.h"
#include "config/schema/config.h"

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

// The folded form under which keys are stored and looked up.
config::KeyPress fold_key(const input_types::KeyCode& key, input_types::Modifiers mods);

class ConfiguredBindings final : public BindingLookup {
 public:
  explicit ConfiguredBindings(const config::Config& config);
  ConfiguredBindings(config::KeyTables keys, config::MouseBindingMap mouse,
                     std::optional<config::LeaderBinding> leader);

  std::optional<config::KeyTableEntry> lookup_key(const input_types::KeyCode& key,
                                                  input_types::Modifiers mods,
                                                  std::optional<std::string_view> table) const override;
  bool has_key_table(std::string_view name) const override;
  std::optional<config::LeaderBinding> leader() const override { return leader_; }
  std::optional<config::KeyAssignment> lookup_mouse(
      const config::MouseEventTrigger& trigger,
      const config::MouseEventTriggerMods& mods) const override;

 private:
  config::KeyTables keys_;
  config::MouseBindingMap mouse_;
  std::optional<config::LeaderBinding> leader_;
};

}  // namespace gui::input
