#pragma once

// A run of "simple" characters: each one is an extended grapheme cluster of
// its own, one ASCII byte takes one column and any other character two.
// The printer finds such runs (ideographs, kana, emoji faces between
// spaces); lines store them without looking at each character again.

#include <cstddef>

namespace surface {

// Bytes of the simple character whose first byte is `lead`.
constexpr std::size_t simple_char_length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xF0 ? 3 : 4;
}

// Columns of the simple character whose first byte is `lead`.
constexpr std::size_t simple_char_width(unsigned char lead) { return lead < 0x80 ? 1 : 2; }

}  // namespace surface
