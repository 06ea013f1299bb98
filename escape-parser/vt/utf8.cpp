#include "escape-parser/vt/utf8.h"

namespace escape_parser {

Utf8Decoder::Result Utf8Decoder::feed(std::uint8_t byte) {
  auto continuation = [&](std::uint8_t lo, std::uint8_t hi, int shift, State next) {
    if (byte < lo || byte > hi) {
      state_ = State::Start;
      code_point_ = 0;
      return Result::IllFormed;
    }
    code_point_ |= char32_t(byte & 0x3F) << shift;
    state_ = next;
    return next == State::Start ? Result::Complete : Result::Pending;
  };

  switch (state_) {
    case State::Start:
      if (byte >= 0xC2 && byte <= 0xDF) {
        code_point_ = char32_t(byte & 0x1F) << 6;
        state_ = State::WaitLast;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        code_point_ = char32_t(byte & 0x0F) << 12;
        state_ = byte == 0xE0 ? State::AfterE0 : byte == 0xED ? State::AfterED : State::WaitTwo;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        code_point_ = char32_t(byte & 0x07) << 18;
        state_ = byte == 0xF0 ? State::AfterF0 : byte == 0xF4 ? State::AfterF4 : State::WaitThree;
      } else {
        code_point_ = 0;
        return Result::IllFormed;
      }
      return Result::Pending;
    case State::WaitThree:
      return continuation(0x80, 0xBF, 12, State::WaitTwo);
    case State::AfterF0:
      return continuation(0x90, 0xBF, 12, State::WaitTwo);
    case State::AfterF4:
      return continuation(0x80, 0x8F, 12, State::WaitTwo);
    case State::WaitTwo:
      return continuation(0x80, 0xBF, 6, State::WaitLast);
    case State::AfterE0:
      return continuation(0xA0, 0xBF, 6, State::WaitLast);
    case State::AfterED:
      return continuation(0x80, 0x9F, 6, State::WaitLast);
    case State::WaitLast:
      return continuation(0x80, 0xBF, 0, State::Start);
  }
  return Result::IllFormed;
}

}  // namespace escape_parser
