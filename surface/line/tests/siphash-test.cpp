/*
 * Checks the SipHash hashers against known digests, then checks that only the byte stream counts
 * and not how it is cut up. The digest tests hash counting messages and compare the results as hex
 * text, while the last test compares the digests of differently fed hashers directly.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "surface/line/siphash.h"

namespace surface {
namespace {

// High nibble first and in upper case, to match the expected strings: 0x1B gives "1B".
std::string hex(const std::array<std::uint8_t, 16>& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::vector<std::uint8_t> counting(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  std::iota(bytes.begin(), bytes.end(), 0);
  return bytes;
}

// Key byte 00 is the lowest byte of the word, so both halves are little-endian.
constexpr std::uint64_t kKey0 = 0x0706050403020100ULL;  // key bytes 00..0f
constexpr std::uint64_t kKey1 = 0x0F0E0D0C0B0A0908ULL;

TEST(SipHashTest, PublishedTwoFourVector) {
  // The reference 128-bit vector for an empty message under key 00..0f.
  SipHasher24 h(kKey0, kKey1);
  EXPECT_EQ(hex(h.finish()), "A3817F04BA25A8E66DF67214C7550293");
}

TEST(SipHashTest, OneThreeVectors) {
  // Messages 00, 00 01, ... under key 00..0f and under the zero key, as the
  // OpenSSL command-line SipHash MAC gives them with c-rounds 1 and d-rounds 3.
  struct Case {
    std::uint64_t k0, k1;
    std::size_t len;
    const char* digest;
  };
  const Case cases[] = {
      {kKey0, kKey1, 0, "E77EBCB22788A5BEFD62DB6ADD303001"},
      {kKey0, kKey1, 1, "FC6F370460D3EDA85E0573CC2B2FF063"},
      {kKey0, kKey1, 7, "1084B923F2AAE0C3A62F2EC80848AB77"},
      {kKey0, kKey1, 8, "AA12FEE1D5E3DAB4724F16AB35F9C799"},
      {kKey0, kKey1, 15, "C17E5505B2BD526C2921CDEC1E7E0109"},
      {kKey0, kKey1, 16, "D0A8D95715518EEBB513B0F83D9E1793"},
      {kKey0, kKey1, 63, "4C5800E34EFE426F079F6B0AA75260AD"},
      {0, 0, 0, "0DB4D9615D9334210333FB31D05E1CB9"},
      {0, 0, 2, "9E596FE4498EA3FD78BF7E43A18C217B"},
      {0, 0, 17, "9546A35F987E23CFC01289845BB280D7"},
  };
  for (const Case& c : cases) {
    SipHasher13 h(c.k0, c.k1);
    h.write(counting(c.len));
    EXPECT_EQ(hex(h.finish()), c.digest) << c.len;
  }
}

TEST(SipHashTest, FeedingInPiecesEqualsFeedingAtOnce) {
  const auto bytes = counting(63);
  SipHasher13 whole;
  whole.write(bytes);
  // SipHash works on 8-byte words: 8 splits on a word boundary, the others beside 40 leave a
  // partial word to carry over.
  for (std::size_t split : {1u, 3u, 8u, 9u, 40u}) {
    SipHasher13 parts;
    parts.write(std::span(bytes).first(split));
    parts.write(std::span(bytes).subspan(split));
    // whole is finished once per split, so this needs finish() to leave the hasher's state as it
    // was.
    EXPECT_EQ(parts.finish(), whole.finish()) << split;
  }
  // The integers enter low byte first: 00 01, then 02 03 04 05, then 06, which is counting(7).
  SipHasher13 ints;
  ints.write_u16(0x0100);
  ints.write_u32(0x05040302);
  ints.write_u8(6);
  SipHasher13 raw;
  raw.write(counting(7));
  EXPECT_EQ(ints.finish(), raw.finish());
}

}  // namespace
}  // namespace surface
