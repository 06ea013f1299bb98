#pragma once

// A key as the configuration names it, before the key map preference picks
// a reading. "mapped:a", "phys:A" and "raw:65" are explicit; a bare text is
// read both ways, and when both readings exist the choice is left to
// resolve_config_key_code, which the input map calls each time it builds
// its tables:
//
//   auto key = ConfiguredKeyCode::from_config_str("a");   // Either {A, 'a'}
//   resolve_config_key_code(*key, KeyMapPreference::Physical);  // Physical(A)
//
// The key types themselves are those of input-types/.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "dynamic-value/debug-text.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"
#include "errors/error.h"
#include "input-types/key-code.h"

namespace config {

// Whether a key named without prefix binds a position on the keyboard or
// the character it produces (the option `key_map_preference`).
enum class KeyMapPreference : std::uint8_t { Physical, Mapped };

class ConfiguredKeyCode {
 public:
  // Both readings of a bare key text, and the text as configured.
  struct Either {
    input_types::KeyCode physical;  // always of kind Physical
    input_types::KeyCode mapped;
    std::string original;
    friend bool operator==(const Either&, const Either&) = default;
  };

  ConfiguredKeyCode(input_types::KeyCode key) : value_(std::move(key)) {}  // NOLINT: implicit
  ConfiguredKeyCode(Either either) : value_(std::move(either)) {}          // NOLINT: implicit

  // The key of a text that was explicit or had one reading, else nullptr.
  const input_types::KeyCode* key_code() const {
    return std::get_if<input_types::KeyCode>(&value_);
  }
  const Either* either() const { return std::get_if<Either>(&value_); }

  // A prefixed text is read as it says; a bare text both ways. Fails with
  // the prefixed reader's message, or with
  // "invalid keycode <text>: <mapped error>, <physical error>".
  static errors::Result<ConfiguredKeyCode> from_config_str(std::string_view text);
  static errors::Result<ConfiguredKeyCode> from_config_str(std::string&& text);
  static errors::Result<ConfiguredKeyCode> from_config_str(const char* text) {
    return from_config_str(std::string_view(text));
  }

  // Only a String; a text that does not parse fails with a Message.
  static std::expected<ConfiguredKeyCode, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  // The key code's text form ("mapped:a", "A", "raw:65"), or an Either's
  // original text.
  dynamic_value::Value to_dynamic() const;
  // KeyCode(Char('a')), Either { physical: Physical(A), mapped: Char('a'), original: "a" }
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const ConfiguredKeyCode&, const ConfiguredKeyCode&) = default;

 private:
  std::variant<input_types::KeyCode, Either> value_;
};

// "phys:NAME", "raw:NUMBER", "mapped:NAME" or a bare NAME (read as mapped).
errors::Result<input_types::KeyCode> parse_prefixed_key_code(std::string_view text);

// The key that a configured key binds under `preference`. Under Physical a
// key that has a position on the keyboard binds that position, also when it
// was named explicitly as mapped.
input_types::KeyCode resolve_config_key_code(const ConfiguredKeyCode& key,
                                             KeyMapPreference preference);

}  // namespace config

template <>
struct dynamic_value::EnumNames<config::KeyMapPreference> {
  static constexpr std::string_view type_name = "KeyMapPreference";
  static constexpr std::string_view names[] = {"Physical", "Mapped"};
};
