#pragma once

// Named characters for building test paragraphs.

#include <string>

namespace bidi::test {

inline constexpr char32_t LRE = U'\u202A';
inline constexpr char32_t RLE = U'\u202B';
inline constexpr char32_t PDF = U'\u202C';
inline constexpr char32_t LRO = U'\u202D';
inline constexpr char32_t RLO = U'\u202E';
inline constexpr char32_t LRI = U'\u2066';
inline constexpr char32_t RLI = U'\u2067';
inline constexpr char32_t FSI = U'\u2068';
inline constexpr char32_t PDI = U'\u2069';
inline constexpr char32_t ALEF = U'\u05D0';       // R
inline constexpr char32_t BET = U'\u05D1';        // R
inline constexpr char32_t GIMEL = U'\u05D2';      // R
inline constexpr char32_t ARABIC_ALEF = U'\u0627';  // AL
inline constexpr char32_t GRAVE = U'\u0300';      // NSM
inline constexpr char32_t PARAGRAPH = U'\u2029';  // B

// `count` embedding initiators alternating RLE, LRE: from level 0 they climb
// one level each.
inline std::u32string alternating_embeddings(int count) {
  std::u32string out;
  for (int i = 0; i < count; ++i) out += (i % 2 == 0) ? RLE : LRE;
  return out;
}

}  // namespace bidi::test
