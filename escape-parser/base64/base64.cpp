#include "escape-parser/base64/base64.h"

#include <array>

#include <fmt/format.h>

namespace escape_parser {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> make_decode_table() {
  std::array<std::uint8_t, 256> table{};
  table.fill(kInvalid);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<std::uint8_t>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return table;
}

constexpr auto kDecodeTable = make_decode_table();

std::unexpected<Base64DecodeError> invalid_symbol(std::uint8_t symbol, std::size_t offset) {
  return std::unexpected(
      Base64DecodeError{fmt::format("invalid symbol 0x{:02x} at offset {}", symbol, offset)});
}

}  // namespace

std::expected<std::vector<std::uint8_t>, Base64DecodeError> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::unexpected(Base64DecodeError{"invalid length"});

  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t quad = 0; quad < text.size(); quad += 4) {
    const bool last_quad = quad + 4 == text.size();
    std::uint32_t bits = 0;
    int symbols = 0;
    for (std::size_t i = quad; i < quad + 4; ++i) {
      const auto symbol = static_cast<std::uint8_t>(text[i]);
      if (symbol == '=') {
        // Padding only closes the last group, after at least two symbols,
        // and nothing but padding may follow it.
        if (!last_quad || symbols < 2) {
          return std::unexpected(Base64DecodeError{"invalid padding"});
        }
        for (std::size_t j = i; j < quad + 4; ++j) {
          if (text[j] != '=') return std::unexpected(Base64DecodeError{"invalid padding"});
        }
        break;
      }
      const std::uint8_t value = kDecodeTable[symbol];
      if (value == kInvalid) return invalid_symbol(symbol, i);
      bits = (bits << 6) | value;
      ++symbols;
    }
    bits <<= 6 * (4 - symbols);
    out.push_back(static_cast<std::uint8_t>(bits >> 16));
    if (symbols >= 3) out.push_back(static_cast<std::uint8_t>(bits >> 8));
    if (symbols == 4) out.push_back(static_cast<std::uint8_t>(bits));
  }
  return out;
}

std::string base64_encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t bits = static_cast<std::uint8_t>(bytes[i]) << 16 |
                               static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                               static_cast<std::uint8_t>(bytes[i + 2]);
    out += kAlphabet[bits >> 18 & 63];
    out += kAlphabet[bits >> 12 & 63];
    out += kAlphabet[bits >> 6 & 63];
    out += kAlphabet[bits & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t bits = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (rest == 2) bits |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    out += kAlphabet[bits >> 18 & 63];
    out += kAlphabet[bits >> 12 & 63];
    out += rest == 2 ? kAlphabet[bits >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace escape_parser
