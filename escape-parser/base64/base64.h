#pragma once

// Base64 with the standard alphabet and canonical "=" padding: the one decoder
// the escape parser uses for OSC payloads and kitty graphics data.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace escape_parser {

struct Base64DecodeError {
  // What was wrong, e.g. "invalid symbol 0x21 at offset 4".
  std::string description;

  // "base64_decode: " followed by the description.
  std::string message() const { return "base64_decode: " + description; }

  friend bool operator==(const Base64DecodeError&, const Base64DecodeError&) = default;
};

// The length must be a multiple of four; bits left over in the last symbol
// need not be zero.
std::expected<std::vector<std::uint8_t>, Base64DecodeError> base64_decode(std::string_view text);

std::string base64_encode(std::string_view bytes);

}  // namespace escape_parser
