#pragma once

// SipHash with 128-bit output, fed incrementally. SipHasher13 (one
// compression round, three finalization rounds) keys the renderer's caches;
// the round counts are parameters so the published 2-4 vectors can check
// the core.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace surface {

template <int CompressionRounds, int FinalizationRounds>
class SipHasher128 {
 public:
  SipHasher128(std::uint64_t k0 = 0, std::uint64_t k1 = 0);

  void write(std::span<const std::uint8_t> bytes);
  void write(std::string_view bytes) {
    write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
  void write_u8(std::uint8_t v) { write(std::span(&v, 1)); }
  void write_u16(std::uint16_t v);
  void write_u32(std::uint32_t v);
  void write_u64(std::uint64_t v);

  // The first 64-bit half then the second, each little-endian.
  std::array<std::uint8_t, 16> finish() const;

 private:
  void compress(std::uint64_t m);

  std::uint64_t v0_, v1_, v2_, v3_;
  std::uint64_t tail_ = 0;    // pending bytes, little-endian
  std::size_t tail_len_ = 0;  // 0..7
  std::uint64_t total_len_ = 0;
};

class SipHasher13 : public SipHasher128<1, 3> {
 public:
  using SipHasher128<1, 3>::SipHasher128;
};

using SipHasher24 = SipHasher128<2, 4>;

extern template class SipHasher128<1, 3>;
extern template class SipHasher128<2, 4>;

}  // namespace surface
