// Expanding a command's table keys into the combinations it is bound to.

#include "gui/commands/key-expansion.h"

#include <cassert>
#include <cstdlib>


namespace gui::commands {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;

constexpr std::string_view kUnshifted = "'-0123456789=[]";
constexpr std::string_view kShifted = "\"_)!@#$%^&*(+{}";

KeyCode resolved(std::string_view name, config::KeyMapPreference preference) {
  auto key = config::ConfiguredKeyCode::from_config_str(name);
  // The table's key names are fixed; one that does not parse is a fault
  // of the table, caught by its tests.
  assert(key && "command table key name does not parse");
  if (!key) std::abort();
  return config::resolve_config_key_code(*key, preference);
}

}  // namespace

std::string shifted_key_name(std::string_view name) {
  if (name.size() != 1) return std::string(name);
  const char c = name.front();
  if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
  if (auto at = kUnshifted.find(c); at != std::string_view::npos) {
    return std::string(1, kShifted[at]);
  }
  return std::string(name);
}

std::vector<config::KeyPress> expand_command_keys(std::span<const CommandKey> keys,
                                                  config::KeyMapPreference preference) {
  std::vector<config::KeyPress> out;
  const Modifiers ctrl_shift = Modifiers::CTRL | Modifiers::SHIFT;
  for (const CommandKey& key : keys) {
    const KeyCode plain = resolved(key.key, preference);
    const KeyCode shifted = resolved(shifted_key_name(key.key), preference);
    out.emplace_back(plain, key.mods);
    if (key.mods == Modifiers::SUPER) {
      // Keyboards without a super key reach the same command with CTRL+SHIFT.
      out.emplace_back(plain, ctrl_shift);
      if (shifted != plain) {
        out.emplace_back(shifted, ctrl_shift);
        out.emplace_back(shifted, Modifiers::CTRL);
      }
    } else if (key.mods.contains(Modifiers::SHIFT) && shifted != plain) {
      out.emplace_back(shifted, key.mods);
      out.emplace_back(shifted, key.mods - Modifiers::SHIFT);
    }
  }
  return out;
}

}  // namespace gui::commands
