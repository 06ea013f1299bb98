#pragma once

// The key combinations a command's table keys stand for. A SUPER binding is
// offered with CTRL+SHIFT as well (on keyboards without a super key), and a
// shifted key also under the character it types with SHIFT, with and
// without SHIFT held, so that the binding matches however the window
// layer reports the shifted key:
//
//   SUPER "t"        -> SUPER t, CTRL+SHIFT t, CTRL+SHIFT T, CTRL T
//   CTRL+SHIFT "x"   -> CTRL+SHIFT x, CTRL+SHIFT X, CTRL X
//   SHIFT "PageUp"   -> SHIFT PageUp

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/keys/binding-tables.h"
#include "config/keys/configured-key-code.h"
#include "gui/commands/command-def.h"

namespace gui::commands {

// The name of the key typed with SHIFT on a US keyboard for a one-character
// name ("1" -> "!", "a" -> "A", "[" -> "{"); any other name unchanged.
std::string shifted_key_name(std::string_view name);

// The keys, expanded in order under `preference`.
std::vector<config::KeyPress> expand_command_keys(std::span<const CommandKey> keys,
                                                  config::KeyMapPreference preference);

}  // namespace gui::commands
