#pragma once

// Characters and bytes in diagnostic text forms: quoted, with controls
// escaped, so a rendering never carries raw control characters.

#include <cstdint>
#include <string>

namespace escape_parser {

// 'a', '\n', '\'', '\u{1b}', 'é'; controls (C0, DEL, C1) and values that are
// not characters are written as \u{hex}.
std::string quoted_char_debug(char32_t c);

// A byte as a quoted character, a blank and its hexadecimal value: 'q' 0x71,
// '\u{1b}' 0x1b, '\u{e9}' 0xe9. Bytes from 0x80 on are always escaped.
std::string quoted_byte_debug(std::uint8_t byte);

}  // namespace escape_parser
