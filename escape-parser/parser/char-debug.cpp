#include "escape-parser/parser/char-debug.h"

#include <fmt/format.h>

#include "utf8/encode.h"

namespace escape_parser {

std::string quoted_char_debug(char32_t c) {
  switch (c) {
    case U'\0': return "'\\0'";
    case U'\t': return "'\\t'";
    case U'\n': return "'\\n'";
    case U'\r': return "'\\r'";
    case U'\'': return "'\\''";
    case U'\\': return "'\\\\'";
    default: break;
  }
  const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
  const bool not_a_character = c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF);
  if (control || not_a_character) return fmt::format("'\\u{{{:x}}}'", static_cast<std::uint32_t>(c));
  std::string out = "'";
  utf8::append(out, c);
  out += '\'';
  return out;
}

std::string quoted_byte_debug(std::uint8_t byte) {
  const std::string quoted = byte < 0x80 ? quoted_char_debug(byte) : fmt::format("'\\u{{{:x}}}'", byte);
  return fmt::format("{} 0x{:x}", quoted, byte);
}

}  // namespace escape_parser
