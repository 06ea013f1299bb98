#pragma once

// Selection data that may be UTF-16 (text/x-moz-url from some browsers) or
// UTF-8, told apart by its first two bytes.

#include <span>
#include <string>

namespace window::x11 {

// FF FE or a non-zero byte then a zero byte: UTF-16 little-endian; FE FF or
// a zero byte then a non-zero byte: UTF-16 big-endian; anything else (and
// fewer than two bytes): UTF-8. A byte-order mark stays in the text as
// U+FEFF, a last odd byte is ignored, and what does not decode becomes U+FFFD.
std::string decode_utf16_or_utf8(std::span<const unsigned char> bytes);

}  // namespace window::x11
