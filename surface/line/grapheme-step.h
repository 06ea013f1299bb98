#pragma once

// Length of the extended grapheme cluster at a byte offset, with a shortcut
// for the common case of one ASCII character followed by another.

#include <cstddef>
#include <string_view>

#include "cell/unicode-width.h"

namespace surface::detail {

inline std::size_t grapheme_length_at(std::string_view text, std::size_t pos) {
  const auto here = static_cast<unsigned char>(text[pos]);
  if (here < 0x80 && here != '\r') {
    // Two ASCII characters never join, except CR LF (handled by the slow path).
    if (pos + 1 == text.size() || static_cast<unsigned char>(text[pos + 1]) < 0x80) return 1;
  }
  return cell::detail::next_grapheme_length(text, pos);
}

}  // namespace surface::detail
