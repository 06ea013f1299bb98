#pragma once

// Finding the end of a run of printable ASCII (0x20 to 0x7e) in text to
// print, a word at a time.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace term {

namespace detail {

// Whether a byte of the word (of 4 or 8 bytes) is not printable ASCII. A
// high bit in a lane marks a byte of 0x80 or above (the word itself), below
// 0x20 (the subtraction borrows) or 0x7f (adding one reaches 0x80). A
// borrow or carry into the next lane starts only at a marked lane and never
// clears a mark, so a word without marks is all printable.
template <typename Word>
bool has_unprintable(Word word) {
  constexpr Word kOnes = static_cast<Word>(0x0101010101010101u);
  constexpr Word kHighs = static_cast<Word>(0x8080808080808080u);
  return (((word - 0x20 * kOnes) | word | (word + kOnes)) & kHighs) != 0;
}

template <typename Word>
Word load_word(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

}  // namespace detail

// Where the printable ASCII from `pos` ends: eight bytes at a time while
// all of them are, then, when what is left is all printable, one or two
// overlapping words tell so; otherwise byte by byte. Always inline: the
// printing of every run of text starts here.
[[gnu::always_inline]] inline std::size_t printable_ascii_end(std::string_view text, std::size_t pos) {
  const char* const p = text.data();
  const std::size_t n = text.size();
  while (n - pos >= 8) {
    if (detail::has_unprintable(detail::load_word<std::uint64_t>(p + pos))) break;
    pos += 8;
  }
  if (n - pos < 8) {
    // The last eight bytes may reach back before `pos`: a byte there that
    // is not printable only sends this to the byte loop.
    const bool rest_printable =
        n >= 8 ? !detail::has_unprintable(detail::load_word<std::uint64_t>(p + n - 8))
               : n - pos >= 4 &&
                     !detail::has_unprintable(detail::load_word<std::uint32_t>(p + pos)) &&
                     !detail::has_unprintable(detail::load_word<std::uint32_t>(p + n - 4));
    if (rest_printable) return n;
  }
  while (pos < n) {
    const auto byte = static_cast<unsigned char>(p[pos]);
    if (byte < 0x20 || byte >= 0x7f) break;
    ++pos;
  }
  return pos;
}

}  // namespace term
