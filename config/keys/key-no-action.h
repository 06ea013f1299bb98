#pragma once

// A configured key with the modifiers that must be held: the argument of
// the SendKey action and the common part of key bindings and the leader.
// Configured as {key = "a", mods = "CTRL|SHIFT"}; `mods` defaults to none.

#include "config/keys/configured-key-code.h"
#include "config/keys/input-debug.h"
#include "dynamic-value/record-schema.h"
#include "input-types/dynamic-conversions.h"
#include "input-types/modifiers.h"

namespace config {

struct KeyNoAction {
  ConfiguredKeyCode key = input_types::KeyCode(input_types::KeyCode::Kind::VoidSymbol);
  input_types::Modifiers mods = input_types::Modifiers::NONE;

  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record("KeyNoAction", field("key", &KeyNoAction::key).required(),
                                 field("mods", &KeyNoAction::mods));
  }

  friend bool operator==(const KeyNoAction&, const KeyNoAction&) = default;
};

}  // namespace config
