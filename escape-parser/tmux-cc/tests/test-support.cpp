/*
 * Turns errors and test parameters into short texts that the tests can compare or print. The
 * functions keep no state, so tests may call them in any order.
 */
#include "escape-parser/tmux-cc/tests/test-support.h"

#include <functional>

#include <fmt/format.h>

namespace escape_parser::tmux_cc::testing {

std::string kind_of(const EscapeParserError& error) {
  using K = EscapeParserError::Kind;
  switch (error.kind()) {
    case K::FromUtf8:
      return "FromUtf8";
    case K::Utf8:
      return "Utf8";
    case K::ParseFloat:
      return "ParseFloat";
    case K::ParseInt:
      return "ParseInt";
    case K::StringErr:
      return "StringErr";
    case K::Grammar:
      return "Grammar";
    case K::Context:
      return "Context";
  }
  // Reached only by a value outside the listed kinds. With no default case above, compilers can
  // warn when a new kind is not handled.
  return "?";
}

std::string source_text_of(const EscapeParserError& error) {
  // An error without a source gives an empty string, not a null dereference.
  return error.source() != nullptr ? display(*error.source()) : std::string();
}

std::string name_safe(std::string_view text) {
  std::string out;
  for (char c : text) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '%' || c == '@' || c == '-' || c == ',';
    // The cast keeps bytes from 0x80 up from being formatted as negative numbers. An underscore in
    // the input is encoded too, as "_5f".
    out += keep ? std::string(1, c) : fmt::format("_{:02x}", static_cast<unsigned char>(c));
  }
  if (out.empty()) return "empty";
  if (out.size() <= 48) return out;
  // The hash is taken over the original text, so long texts with the same first 40 characters
  // usually still differ.
  return fmt::format("{}_{:04x}", out.substr(0, 40), std::hash<std::string_view>{}(text)&0xFFFF);
}

}  // namespace escape_parser::tmux_cc::testing
