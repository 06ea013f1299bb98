// Bindings read from the configuration's own tables.

#include "gui/input/binding-lookup.h"

namespace gui::input {

namespace {

// SHIFT, ALT, CTRL, SUPER, LEADER and the unnamed bits stay; the sides of
// ALT, CTRL and SHIFT and ENHANCED_KEY do not take part in bindings.
constexpr std::uint16_t kBindingBits = 0xE09F;

}  // namespace

config::KeyPress fold_key(const input_types::KeyCode& key, input_types::Modifiers mods) {
  const auto plain = input_types::Modifiers::from_bits(static_cast<std::uint16_t>(mods.bits() & kBindingBits));
  return key.normalize_shift(plain);
}

ConfiguredBindings::ConfiguredBindings(const config::Config& config)
    : keys_(config.key_bindings()), mouse_(config.mouse_binding_map()) {
  if (config.leader) leader_ = config::resolve_leader(*config.leader, config.key_map_preference);
}

ConfiguredBindings::ConfiguredBindings(config::KeyTables keys, config::MouseBindingMap mouse,
                                       std::optional<config::LeaderBinding> leader)
    : keys_(std::move(keys)), mouse_(std::move(mouse)), leader_(std::move(leader)) {}

std::optional<config::KeyTableEntry> ConfiguredBindings::lookup_key(
    const input_types::KeyCode& key, input_types::Modifiers mods,
    std::optional<std::string_view> table) const {
  const config::KeyTable* t = &keys_.default_table;
  if (table) {
    auto it = keys_.by_name.find(std::string(*table));
    if (it == keys_.by_name.end()) return std::nullopt;
    t = &it->second;
  }
  auto found = t->find(fold_key(key, mods));
  if (found == t->end()) return std::nullopt;
  return found->second;
}

bool ConfiguredBindings::has_key_table(std::string_view name) const {
  return keys_.by_name.contains(std::string(name));
}

std::optional<config::KeyAssignment> ConfiguredBindings::lookup_mouse(
    const config::MouseEventTrigger& trigger, const config::MouseEventTriggerMods& mods) const {
  // A binding for this screen wins over one for any screen.
  auto found = mouse_.find({trigger, mods});
  if (found == mouse_.end() && mods.alt_screen != config::AltScreenCondition::Any) {
    config::MouseEventTriggerMods any = mods;
    any.alt_screen = config::AltScreenCondition::Any;
    found = mouse_.find({trigger, any});
  }
  if (found == mouse_.end()) return std::nullopt;
  return found->second;
}

}  // namespace gui::input
