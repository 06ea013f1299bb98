/*
 * Turns a key code into debug text by switching on its kind. A character is quoted and escaped by
 * quoted_char first, a physical key prints its variant name, and the other payload kinds go
 * through the writer's tuple form. Kinds without a case of their own print as their bare name.
 */
#include "config/keys/input-debug.h"

#include <fmt/format.h>

#include "utf8/encode.h"

namespace config {
namespace {

// 'a', '\'', '\n', '\u{1b}'.
std::string quoted_char(char32_t c) {
  switch (c) {
    case U'\'':
      return "'\\''";
    case U'\\':
      return "'\\\\'";
    case U'\n':
      return "'\\n'";
    case U'\r':
      return "'\\r'";
    case U'\t':
      return "'\\t'";
    case U'\0':
      return "'\\0'";
    default:
      break;
  }
  if (c < 0x20 || c == 0x7f) return fmt::format("'\\u{{{:x}}}'", static_cast<std::uint32_t>(c));
  return "'" + utf8::encode(c) + "'";
}

}  // namespace

void write_key_code_debug(dynamic_value::DebugWriter& writer, const input_types::KeyCode& key) {
  using K = input_types::KeyCode::Kind;
  const std::string_view name = input_types::kind_name(key.kind());
  switch (key.kind()) {
    case K::Char:
      // The accessor's pointer is dereferenced unchecked, here and in the cases below, because the
      // matched kind decides which payload the key holds.
      writer.text(fmt::format("Char({})", quoted_char(*key.as_char())));
      return;
    case K::Composed:
      writer.tuple(name, *key.as_composed());
      return;
    case K::RawCode:
      writer.tuple(name, *key.as_raw_code());
      return;
    case K::Physical:
      writer.text(fmt::format("Physical({})", key.as_physical()->variant_name()));
      return;
    case K::Numpad:
      writer.tuple(name, static_cast<unsigned>(*key.as_numpad()));
      return;
    case K::Function:
      writer.tuple(name, static_cast<unsigned>(*key.as_function()));
      return;
    default:
      writer.text(name);
      return;
  }
}

}  // namespace config
