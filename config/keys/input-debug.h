#pragma once

// Debug texts of the input types inside configured values. Unlike the log
// form of input_types::KeyCode, a configured key shows its character: key
// listings print bindings from the configuration, not keys that were typed.
//
//   Char('a'), Composed("ab"), RawCode(65), Physical(A), Function(5), PageUp

#include "dynamic-value/debug-text.h"
#include "input-types/key-code.h"
#include "input-types/modifiers.h"

namespace config {

void write_key_code_debug(dynamic_value::DebugWriter& writer, const input_types::KeyCode& key);

}  // namespace config

template <>
struct dynamic_value::DebugText<input_types::KeyCode> {
  static void write(DebugWriter& writer, const input_types::KeyCode& key) {
    config::write_key_code_debug(writer, key);
  }
};

// "NONE", "CTRL", "SHIFT | CTRL".
template <>
struct dynamic_value::DebugText<input_types::Modifiers> {
  static void write(DebugWriter& writer, input_types::Modifiers mods) {
    writer.text(mods.debug_text());
  }
};
