#pragma once

// Finding the end of a run of printable ASCII (0x20 to 0x7e) in text to
// print, a word at a time.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace term {

// Where the printable ASCII from `pos` ends: eight bytes at a time while
// all of them are, then byte by byte.
inline std::size_t printable_ascii_end(std::string_view text, std::size_t pos) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  while (text.size() - pos >= 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + pos, 8);
    // A high bit in a lane marks a byte of 0x80 or above (the word itself),
    // below 0x20 (the subtraction borrows) or 0x7f (adding one reaches
    // 0x80). A borrow or carry into the next lane starts only at a marked
    // lane and never clears a mark, so a word without marks is all
    // printable.
    if (((word - 0x20 * kOnes) | word | (word + kOnes)) & kHighs) break;
    pos += 8;
  }
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x20 || byte >= 0x7f) break;
    ++pos;
  }
  return pos;
}

}  // namespace term
