/*
 * Makes repeatable random bytes and derives two other strings from such input: base64 text and a
 * copy without certain control bytes.
 */
#include "bench/common/random-output.h"

#include <algorithm>
#include <cstdint>
#include <random>

namespace bench {

std::string random_bytes(std::size_t size) {
  std::mt19937_64 rng(129);
  std::string out(size, '\0');
  for (std::size_t at = 0; at < size; at += 8) {
    const std::uint64_t word = rng();
    // Words are split from the low byte up, and the last one is cut when size is not a multiple of
    // 8.
    for (std::size_t i = 0; i < 8 && at + i < size; ++i) out[at + i] = static_cast<char>(word >> (8 * i));
  }
  return out;
}

std::string base64_lines(const std::string& bytes, std::size_t size) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // The last round starts below size and adds at most four digits and a line feed.
  out.reserve(size + 5);
  std::size_t column = 0;
  for (std::size_t at = 0; at + 3 <= bytes.size() && out.size() < size; at += 3) {
    const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])); };
    const std::uint32_t group = (b(0) << 16) | (b(1) << 8) | b(2);
    // The bytes 0x4d 0x61 0x6e give the digits 19, 22, 5 and 46, "TWFu".
    for (int shift = 18; shift >= 0; shift -= 6) out += kDigits[(group >> shift) & 63];
    if ((column += 4) == 76) {
      out += '\n';
      column = 0;
    }
  }
  out.resize(std::min(out.size(), size));
  return out;
}

std::string without_sequence_starts(const std::string& bytes) {
  std::string out = bytes;
  std::erase_if(out, [](char c) {
    const auto byte = static_cast<std::uint8_t>(c);
    return byte == 0x1b || byte == 0xc2 || (byte >= 0x80 && byte <= 0x9f);
  });
  return out;
}

}  // namespace bench
