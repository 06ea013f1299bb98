#pragma once

// UTF-8 as the state machine reads it, a byte at a time, since a read may
// end inside a sequence. What is well-formed, and where an ill-formed part
// ends, is utf8::decode_at's rule: each maximal ill-formed part stands for
// one U+FFFD, and the byte that ended it starts afresh.

#include <array>
#include <cstdint>

namespace escape_parser {

class Utf8Decoder {
 public:
  enum class Result : std::uint8_t {
    Pending,
    Complete,
    // The byte ends an ill-formed part with it (a byte that starts no
    // sequence).
    IllFormed,
    // The part ended before the byte, which is not taken: it is read anew.
    IllFormedBefore,
  };

  Result feed(std::uint8_t byte);
  // Valid after `Complete`.
  char32_t code_point() const { return code_point_; }
  bool idle() const { return length_ == 0; }

 private:
  std::array<char, 4> bytes_{};
  std::uint8_t length_ = 0;
  char32_t code_point_ = 0;
};

}  // namespace escape_parser
