#pragma once

// UTF-8 as the state machine reads it, a byte at a time: exactly the
// well-formed sequences of the Unicode standard, lead bytes 0xC2 to 0xF4.

#include <cstdint>

namespace escape_parser {

// Decodes one sequence a byte at a time. Any byte that the sequence cannot
// take makes it ill-formed; that byte is consumed with it.
class Utf8Decoder {
 public:
  enum class Result : std::uint8_t { Pending, Complete, IllFormed };

  Result feed(std::uint8_t byte);
  // Valid after `Complete`.
  char32_t code_point() const { return code_point_; }
  bool idle() const { return state_ == State::Start; }

 private:
  enum class State : std::uint8_t {
    Start,
    WaitLast,
    WaitTwo,
    WaitThree,
    AfterE0,
    AfterED,
    AfterF0,
    AfterF4,
  };

  State state_ = State::Start;
  char32_t code_point_ = 0;
};

}  // namespace escape_parser
