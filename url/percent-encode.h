#pragma once

// Percent-encoding as URLs use it: the code-point sets that each part of a
// URL escapes, and decoding of "%XX" escapes back into bytes.

#include <string>
#include <string_view>

namespace url {

// Each set escapes everything the one before it does, plus a few ASCII
// characters; bytes from 0x80 up are escaped by every set.
enum class EncodeSet {
  C0Control,     // controls 0x00-0x1F and 0x7F
  Fragment,      // + space " < > `
  Query,         // C0Control + space " # < >
  SpecialQuery,  // Query + '
  Path,          // Query + ? ` { }
  Userinfo,      // Path + / : ; = @ [ \ ] ^ |
};

bool is_escaped(EncodeSet set, unsigned char byte);

// Appends the UTF-8 bytes of `text`, each byte of `set` as "%XX" (upper-case
// hex digits).
void append_percent_encoded(std::string& out, std::string_view text, EncodeSet set);
void append_percent_encoded(std::string& out, char32_t c, EncodeSet set);

// "%XX" with two hex digits (either case) becomes its byte; any other "%"
// stays as it is.
std::string percent_decode(std::string_view text);

}  // namespace url
