/*
 * Turns backslash-escaped text into bytes with a state machine that takes one input byte per step.
 * Bytes outside an escape are copied; a backslash moves through the states until the escape yields
 * its byte, yields nothing or fails. The string form runs the byte form first and then checks the
 * result as UTF-8.
 */
#include "escape-parser/tmux-cc/unescape.h"

#include <fmt/format.h>

#include "utf8/validate.h"

namespace escape_parser::tmux_cc {
namespace {

enum class State : std::uint8_t { Normal, Escape, Meta, MetaChar, Control, Octal1, Octal2 };

bool is_octal(std::uint8_t c) { return c >= '0' && c <= '7'; }

// The byte a one-letter C escape stands for, or -1.
int c_escape(std::uint8_t c) {
  switch (c) {
    case 'a':
      return 0x07;
    case 'b':
      return 0x08;
    case 'f':
      return 0x0C;
    case 'n':
      return 0x0A;
    case 'r':
      return 0x0D;
    case 's':
      return 0x20;
    case 't':
      return 0x09;
    case 'v':
      return 0x0B;
    case 'E':
      return 0x1B;
    case '\\':
      return 0x5C;
    default:
      return -1;
  }
}

}  // namespace

// Reaching the end in any state but Normal drops the unfinished escape without an error, so \01 at
// the end gives no byte.
ParseResult<Bytes> unescape_to_bytes(std::string_view text) {
  Bytes out;
  out.reserve(text.size());
  State state = State::Normal;
  std::uint8_t acc = 0;  // octal value so far, or the meta bit of a control escape
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    switch (state) {
      case State::Normal:
        if (c == '\\') {
          state = State::Escape;
        } else {
          out.push_back(c);
        }
        break;
      case State::Escape:
        // Set first, so that the branches which finish here need not do it; the longer forms
        // override it.
        state = State::Normal;
        if (c == '\n' || c == '$') break;
        if (is_octal(c)) {
          acc = static_cast<std::uint8_t>(c - '0');
          state = State::Octal1;
        } else if (const int byte = c_escape(c); byte >= 0) {
          out.push_back(static_cast<std::uint8_t>(byte));
        } else if (c == 'M') {
          state = State::Meta;
        } else if (c == '^') {
          // An earlier octal escape may have left its value in `acc`.
          acc = 0;
          state = State::Control;
        } else {
          return fail_string(fmt::format("Invalid \\ escape: {}", c));
        }
        break;
      case State::Meta:
        if (c == '-') {
          state = State::MetaChar;
        } else if (c == '^') {
          acc = 0x80;
          state = State::Control;
        } else {
          return fail_string(fmt::format("invalid \\M escape: {}", c));
        }
        break;
      case State::MetaChar:
        // Any byte is taken here, even a backslash.
        out.push_back(c | 0x80);
        state = State::Normal;
        break;
      case State::Control:
        // The question mark needs its own case: 0x3F & 0x1F would give 0x1F instead of DEL, 0x7F.
        out.push_back(c == '?' ? (acc | 0x7F) : ((c & 0x1F) | acc));
        state = State::Normal;
        break;
      case State::Octal1:
      case State::Octal2:
        if (is_octal(c)) {
          // Three digits can exceed a byte (\777); the value wraps.
          const auto value = static_cast<std::uint8_t>(acc * 8 + (c - '0'));
          if (state == State::Octal1) {
            acc = value;
            state = State::Octal2;
          } else {
            out.push_back(value);
            state = State::Normal;
          }
        } else {
          // A short run ends at the first byte that isn't an octal digit: \1a gives 0x01, then a.
          // Stepping back lets a backslash start a new escape, and can't underflow, as a backslash
          // and a digit came before.
          out.push_back(acc);
          state = State::Normal;
          --i;  // this byte is read again as ordinary text
        }
        break;
    }
  }
  return out;
}

ParseResult<std::string> unescape_to_string(std::string_view text) {
  auto bytes = unescape_to_bytes(text);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  std::string out(bytes->begin(), bytes->end());
  // Offsets in this message count unescaped bytes, not positions in `text`.
  if (auto failure = utf8::check(out)) {
    return fail_string(fmt::format("Unescaped string is not valid UTF8: {}", failure->to_string()));
  }
  return out;
}

}  // namespace escape_parser::tmux_cc
