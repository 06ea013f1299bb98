/*
 * Input bytes are gathered into little-endian 64-bit words, each mixed into four state words, and
 * finish folds in the leftover bytes and the length before drawing two 64-bit halves. The integer
 * writers go through the same byte path, so the digest depends on the byte sequence and not on how
 * calls cut it up.
 */
#include "surface/line/siphash.h"

#include <bit>

namespace surface {
namespace {

inline void sip_round(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3) {
  v0 += v1;
  v1 = std::rotl(v1, 13);
  v1 ^= v0;
  v0 = std::rotl(v0, 32);
  v2 += v3;
  v3 = std::rotl(v3, 16);
  v3 ^= v2;
  v0 += v3;
  v3 = std::rotl(v3, 21);
  v3 ^= v0;
  v2 += v1;
  v1 = std::rotl(v1, 17);
  v1 ^= v2;
  v2 = std::rotl(v2, 32);
}

void put_le64(std::uint8_t* out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

// The 0xee folded into v1 belongs to the 128-bit variant; without it the state would start as that
// of 64-bit SipHash.
template <int C, int D>
SipHasher128<C, D>::SipHasher128(std::uint64_t k0, std::uint64_t k1)
    : v0_(k0 ^ 0x736f6d6570736575ULL),
      v1_(k1 ^ 0x646f72616e646f6dULL ^ 0xee),
      v2_(k0 ^ 0x6c7967656e657261ULL),
      v3_(k1 ^ 0x7465646279746573ULL) {}

template <int C, int D>
void SipHasher128<C, D>::compress(std::uint64_t m) {
  v3_ ^= m;
  for (int i = 0; i < C; ++i) sip_round(v0_, v1_, v2_, v3_);
  v0_ ^= m;
}

template <int C, int D>
void SipHasher128<C, D>::write(std::span<const std::uint8_t> bytes) {
  total_len_ += bytes.size();
  std::size_t i = 0;
  while (i < bytes.size() && tail_len_ != 0) {
    tail_ |= std::uint64_t{bytes[i++]} << (8 * tail_len_);
    if (++tail_len_ == 8) {
      compress(tail_);
      tail_ = 0;
      tail_len_ = 0;
    }
  }
  // The tail is empty whenever this loop runs, as the loop above stops either there or at the end
  // of the input.
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t m = 0;
    for (int b = 0; b < 8; ++b) m |= std::uint64_t{bytes[i + b]} << (8 * b);
    compress(m);
  }
  for (; i < bytes.size(); ++i) tail_ |= std::uint64_t{bytes[i]} << (8 * tail_len_++);
}

template <int C, int D>
void SipHasher128<C, D>::write_u16(std::uint16_t v) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
  write(std::span(b));
}

template <int C, int D>
void SipHasher128<C, D>::write_u32(std::uint32_t v) {
  std::uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
  write(std::span(b));
}

template <int C, int D>
void SipHasher128<C, D>::write_u64(std::uint64_t v) {
  std::uint8_t b[8];
  put_le64(b, v);
  write(std::span(b));
}

template <int C, int D>
std::array<std::uint8_t, 16> SipHasher128<C, D>::finish() const {
  // The rounds work on copies, so more bytes can be written after a call.
  std::uint64_t v0 = v0_, v1 = v1_, v2 = v2_, v3 = v3_;
  // The top byte is the length modulo 256; at most seven tail bytes leave it free. After 10 bytes
  // it is 0x0A, with bytes 8 and 9 in the low two.
  const std::uint64_t b = (total_len_ << 56) | tail_;
  v3 ^= b;
  for (int i = 0; i < C; ++i) sip_round(v0, v1, v2, v3);
  v0 ^= b;

  std::array<std::uint8_t, 16> out{};
  v2 ^= 0xee;
  for (int i = 0; i < D; ++i) sip_round(v0, v1, v2, v3);
  put_le64(out.data(), v0 ^ v1 ^ v2 ^ v3);
  v1 ^= 0xdd;
  for (int i = 0; i < D; ++i) sip_round(v0, v1, v2, v3);
  put_le64(out.data() + 8, v0 ^ v1 ^ v2 ^ v3);
  return out;
}

template class SipHasher128<1, 3>;
template class SipHasher128<2, 4>;

}  // namespace surface
