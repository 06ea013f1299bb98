#pragma once

// Small binding tables for the input tests, written out by hand.

#include <initializer_list>
#include <string>
#include <utility>

#include "gui/input/binding-lookup.h"

namespace gui::input::testing {

using input_types::KeyCode;
using input_types::Modifiers;

struct Bind {
  KeyCode key;
  Modifiers mods;
  config::KeyAssignment action;
};

inline config::KeyTable table_of(std::initializer_list<Bind> binds) {
  config::KeyTable table;
  for (const Bind& b : binds) table[{b.key, b.mods}] = config::KeyTableEntry{b.action};
  return table;
}

inline config::KeyAssignment send(std::string text) {
  return config::KeyAssignment(config::KeyAssignment::Kind::SendString, std::move(text));
}

inline config::ActivateKeyTable table_args(std::string name) {
  config::ActivateKeyTable args;
  args.name = std::move(name);
  args.one_shot = false;
  return args;
}

}  // namespace gui::input::testing
