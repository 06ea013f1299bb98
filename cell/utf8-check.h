#pragma once

// UTF-8 validation that reports where and how a byte string stops being valid.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cell {

struct Utf8Error {
  std::size_t valid_up_to = 0;
  // Length of the invalid sequence; nothing when the input ends inside a
  // sequence that could still be completed.
  std::optional<std::uint8_t> error_len;

  // "invalid utf-8 sequence of 1 bytes from index 3" or
  // "incomplete utf-8 byte sequence from index 3".
  std::string to_string() const;

  friend bool operator==(const Utf8Error&, const Utf8Error&) = default;
};

// Nothing when the bytes are valid UTF-8.
std::optional<Utf8Error> check_utf8(std::string_view bytes);

// Decodes one character at `pos` and advances; invalid bytes give U+FFFD.
char32_t decode_utf8_lossy(std::string_view text, std::size_t& pos);

}  // namespace cell
