#pragma once

// Byte strings that should be UTF-8 but need not be (from the operating
// system, a peer, a file): where they stop being valid, or the text with
// each ill-formed part replaced.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace utf8 {

struct Utf8Error {
  // Bytes before the first ill-formed sequence.
  std::size_t valid_up_to = 0;
  // Length of the ill-formed part; nothing when the input ends inside a
  // sequence that could still be completed.
  std::optional<std::uint8_t> error_len;

  // "invalid utf-8 sequence of 1 bytes from index 3" or
  // "incomplete utf-8 byte sequence from index 3".
  std::string to_string() const;

  friend bool operator==(const Utf8Error&, const Utf8Error&) = default;
};

// Nothing when all of `bytes` is well-formed.
std::optional<Utf8Error> check(std::string_view bytes);

bool is_valid(std::string_view bytes);

// `bytes` with each maximal ill-formed part replaced by one U+FFFD.
std::string replace_invalid(std::string_view bytes);

}  // namespace utf8
