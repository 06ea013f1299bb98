// The text scan thirty-two bytes at a time, for processors with AVX2. Only
// this file is built for them (-mavx2 in sources.cmake: a file-wide flag,
// since both compilers honour it where clang ignores a target pragma), and
// its code is called only after a check of the processor (text-block.cpp);
// it defines nothing that another file defines too, so that no copy built
// for AVX2 can stand in for one built for every processor.

#include "escape-parser/vt/text-block.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace escape_parser {

#if defined(__x86_64__)

namespace {

struct WideTextOps {
  using V = __m256i;
  static constexpr unsigned kBytes = 32;
  static V load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
  static V splat(unsigned b) {
    return _mm256_load_si256(reinterpret_cast<const V*>(kWideSplats.bytes[b]));
  }
  static V above(V a, V b) { return _mm256_cmpgt_epi8(a, b); }
  static V equal(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
  static V both(V a, V b) { return _mm256_and_si256(a, b); }
  static V any(V a, V b) { return _mm256_or_si256(a, b); }
  static V flip(V a, V b) { return _mm256_xor_si256(a, b); }
  // The two halves are shifted on their own; the high half takes the low
  // half's last bytes from a copy of it moved up, with zeros below.
  template <int k>
  static V shifted(V a) {
    return _mm256_alignr_epi8(a, _mm256_permute2x128_si256(a, a, 0x08), 16 - k);
  }
  static std::uint32_t marks(V a) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(a)); }
};

}  // namespace

const std::uint8_t* skip_wide_text_blocks(const std::uint8_t* p, const std::uint8_t* end,
                                          bool& stopped) {
  return skip_text_blocks_with<WideTextOps>(p, end, stopped);
}

TextBlock scan_wide_text_block(const std::uint8_t* p) {
  return scan_text_block_with<WideTextOps>(p);
}

#endif

}  // namespace escape_parser
