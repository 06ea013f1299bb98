/*
 * Looks characters up in a table of ranges and trims text by narrowing a view, without copying.
 * Trimming stops at the first ill-formed part it meets.
 */
#include "utf8/white-space.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "utf8/decode.h"

namespace utf8 {
namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

#include "utf8/generated/white-space.inc"

}  // namespace

bool is_white_space(char32_t c) {
  // Finds the first range that starts after `c`, so just the one before it can hold `c`. This
  // needs a sorted table without overlaps.
  const auto* it =
      std::upper_bound(std::begin(kWhiteSpace), std::end(kWhiteSpace), c,
                       [](char32_t v, const CodePointRange& r) { return v < r.first; });
  return it != std::begin(kWhiteSpace) && c <= std::prev(it)->last;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const Decoded d = decode_at(text, begin);
    if (!d.value || !is_white_space(*d.value)) break;
    begin += d.length;
  }
  return trim_trailing_white_space(text.substr(begin));
}

std::string_view trim_trailing_white_space(std::string_view text) {
  // Step back over continuation bytes to each sequence start.
  std::size_t end = text.size();
  while (end > 0) {
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80 && end - start < 4) {
      --start;
    }
    const Decoded d = decode_at(text, start);
    // In "x\xa0" the step back lands on "x", whose length of 1 does not reach `end`, so the stray
    // byte stays.
    if (!d.value || start + d.length != end || !is_white_space(*d.value)) break;
    end = start;
  }
  return text.substr(0, end);
}

}  // namespace utf8
