#pragma once

// The text scan of the ground state, a block of bytes at a time. Text is
// what the byte-wise machine prints as it is: ASCII 0x20 to 0x7F and
// well-formed UTF-8 for U+00A0 or above. Anything else (a control, a C1
// control in UTF-8, an ill-formed sequence) ends a run of text.

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace escape_parser {

// What a scan of one block finds: how many bytes from its start are whole
// characters of text (`text_length`), and whether the character after them
// is certainly no text (`text_stops`). Otherwise the block ended inside a
// character, or right after one, and the next block starts there.
using TextBlock = unsigned;
inline constexpr TextBlock kTextStops = 0x100;
// The helpers here are inlined always and use builtins rather than <bit>:
// text-block-wide.cpp builds them for AVX2 too, and no out-of-line copy of
// that build may stand in for the one the rest of the program calls.
[[gnu::always_inline]] inline constexpr unsigned text_length(TextBlock b) { return b & 0xFF; }
[[gnu::always_inline]] inline constexpr bool text_stops(TextBlock b) {
  return (b & kTextStops) != 0;
}

// Scans the block of Ops::kBytes bytes at p, which starts a character.
// `Ops` gives the vector operations of one width: byte-wise signed `above`,
// `equal`, `both`, `any`, `flip`, `splat`, `load`, `marks` (the top bit of
// each byte) and `shifted<k>` (each byte gets the one k bytes before it,
// zero at the start). Every byte is checked against the bytes before it in
// the block; the bytes before the block count as a finished character.
template <class Ops>
[[gnu::always_inline]] inline TextBlock scan_text_block_with(const std::uint8_t* p) {
  using V = typename Ops::V;
  constexpr unsigned kBytes = Ops::kBytes;
  const V v = Ops::load(p);
  if (Ops::marks(v) == 0) {
    // ASCII alone: every byte from 0x20 up is text.
    const std::uint32_t controls = Ops::marks(Ops::above(Ops::splat(0x20), v));
    if (controls != 0) return static_cast<unsigned>(__builtin_ctz(controls)) | kTextStops;
    return kBytes;
  }
  // With the top bit flipped, signed order is the bytes' unsigned order.
  const V u = Ops::flip(v, Ops::splat(0x80));
  const auto above = [&](unsigned b) { return Ops::above(u, Ops::splat(b ^ 0x80)); };
  const auto below = [&](unsigned b) { return Ops::above(Ops::splat(b ^ 0x80), u); };

  // A sequence is well-formed when each continuation byte is one its lead
  // asks for and each lead's second byte is in range.
  const V lead2 = above(0xBF);  // a lead of two bytes or more
  const V lead3 = above(0xDF);  // three or more
  const V lead4 = above(0xEF);  // four
  const V continuation = Ops::equal(Ops::both(v, Ops::splat(0xC0)), Ops::splat(0x80));
  const V expected =
      Ops::any(Ops::any(Ops::template shifted<1>(lead2), Ops::template shifted<2>(lead3)),
               Ops::template shifted<3>(lead4));

  V bad = Ops::flip(continuation, expected);
  bad = Ops::any(bad, below(0x20));  // C0 controls
  bad = Ops::any(
      bad, Ops::any(above(0xF4), Ops::equal(Ops::both(v, Ops::splat(0xFE)), Ops::splat(0xC0))));
  // Second bytes: C2 80 to 9F are C1 controls, E0 and F0 need more to be
  // no overlong form, ED stops short of surrogates and F4 at U+10FFFF.
  const V prev = Ops::template shifted<1>(v);
  const auto prev_is = [&](unsigned b) { return Ops::equal(prev, Ops::splat(b)); };
  bad = Ops::any(bad, Ops::both(Ops::any(prev_is(0xC2), prev_is(0xE0)), below(0xA0)));
  bad = Ops::any(bad, Ops::both(prev_is(0xF0), below(0x90)));
  bad = Ops::any(bad, Ops::both(prev_is(0xED), above(0x9F)));
  bad = Ops::any(bad, Ops::both(prev_is(0xF4), above(0x8F)));

  if (const std::uint32_t errors = Ops::marks(bad); errors != 0) {
    // Everything before the first fault is whole characters, except the
    // one the fault is in when that byte was a continuation asked for.
    const unsigned first = static_cast<unsigned>(__builtin_ctz(errors));
    if ((Ops::marks(expected) >> first & 1u) == 0) return first | kTextStops;
    const std::uint32_t starts = ~Ops::marks(continuation) & ((1u << first) - 1u);
    return (31u - static_cast<unsigned>(__builtin_clz(starts))) | kTextStops;
  }
  // A lead near the end whose sequence runs past the block.
  const std::uint32_t open = (Ops::marks(lead2) & 1u << (kBytes - 1)) |
                             (Ops::marks(lead3) & 1u << (kBytes - 2)) |
                             (Ops::marks(lead4) & 1u << (kBytes - 3));
  return open != 0 ? static_cast<unsigned>(__builtin_ctz(open)) : kBytes;
}

// Scans block after block of Ops::kBytes from p, which starts a character,
// while so many bytes are left; returns where the whole characters of text
// end and sets `stopped` when the byte there is certainly no text.
template <class Ops>
[[gnu::always_inline]] inline const std::uint8_t* skip_text_blocks_with(const std::uint8_t* p,
                                                                        const std::uint8_t* end,
                                                                        bool& stopped) {
  while (end - p >= static_cast<std::ptrdiff_t>(Ops::kBytes)) {
    const TextBlock block = scan_text_block_with<Ops>(p);
    p += text_length(block);
    if (text_stops(block)) {
      stopped = true;
      return p;
    }
  }
  stopped = false;
  return p;
}

#if defined(__x86_64__)

inline constexpr bool kTextBlockScan = true;

// Sixteen bytes, in the instructions every x86-64 processor has.
struct NarrowTextOps {
  using V = __m128i;
  static constexpr unsigned kBytes = 16;
  static V load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
  static V splat(unsigned b) { return _mm_set1_epi8(static_cast<char>(b)); }
  static V above(V a, V b) { return _mm_cmpgt_epi8(a, b); }
  static V equal(V a, V b) { return _mm_cmpeq_epi8(a, b); }
  static V both(V a, V b) { return _mm_and_si128(a, b); }
  static V any(V a, V b) { return _mm_or_si128(a, b); }
  static V flip(V a, V b) { return _mm_xor_si128(a, b); }
  template <int k>
  static V shifted(V a) {
    return _mm_slli_si128(a, k);
  }
  static std::uint32_t marks(V a) { return static_cast<std::uint32_t>(_mm_movemask_epi8(a)); }
};

[[gnu::always_inline]] inline TextBlock scan_text_block(const std::uint8_t* p) {
  return scan_text_block_with<NarrowTextOps>(p);
}

// Whether the processor runs the thirty-two-byte scan (text-block-wide.cpp).
extern const bool kWideTextBlocks;
// Thirty-two copies of each byte value, for that scan. Defined apart from
// it so that its constants are read from memory, one instruction each,
// rather than built anew in every block.
struct WideSplats {
  alignas(32) std::uint8_t bytes[256][32];
};
extern const WideSplats kWideSplats;
// Only when kWideTextBlocks: the same as skip_text_blocks_with and
// scan_text_block_with, thirty-two bytes at a time.
const std::uint8_t* skip_wide_text_blocks(const std::uint8_t* p, const std::uint8_t* end,
                                          bool& stopped);
TextBlock scan_wide_text_block(const std::uint8_t* p);

// Sixteen bytes first where ASCII starts, as the short runs of text
// between sequences do; then thirty-two bytes a step where the processor
// can, then sixteen.
[[gnu::always_inline]] inline const std::uint8_t* skip_text_blocks(const std::uint8_t* p,
                                                                   const std::uint8_t* end,
                                                                   bool& stopped) {
  if (end - p >= static_cast<std::ptrdiff_t>(NarrowTextOps::kBytes) &&
      (*p < 0x80 || !kWideTextBlocks)) {
    const TextBlock first = scan_text_block(p);
    p += text_length(first);
    stopped = text_stops(first);
    if (stopped) return p;
  }
  if (kWideTextBlocks) {
    p = skip_wide_text_blocks(p, end, stopped);
    if (stopped) return p;
  }
  return skip_text_blocks_with<NarrowTextOps>(p, end, stopped);
}

#else

// Without the vector instructions the caller scans byte by byte.
inline constexpr bool kTextBlockScan = false;
inline const std::uint8_t* skip_text_blocks(const std::uint8_t* p, const std::uint8_t*,
                                            bool& stopped) {
  stopped = false;
  return p;
}

#endif

}  // namespace escape_parser
