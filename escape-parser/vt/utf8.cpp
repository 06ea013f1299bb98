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

std::size_t encode_utf8(char32_t c, char (&out)[4]) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

void append_utf8(std::string& out, char32_t c) {
  char encoded[4];
  out.append(encoded, encode_utf8(c, encoded));
}

}  // namespace escape_parser
