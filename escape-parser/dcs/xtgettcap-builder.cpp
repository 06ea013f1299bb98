/*
 * Splits incoming bytes at ';' into names and decodes each name once it is complete. push()
 * gathers bytes in current_, flush() converts them and appends to names_, and finish() flushes the
 * last name and leaves the builder empty for another request. Input beyond the length or count
 * limit is dropped silently.
 */
#include "escape-parser/dcs/xtgettcap-builder.h"

#include <optional>

#include "escape-parser/limits.h"
#include "utf8/validate.h"

namespace escape_parser {
namespace {

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::optional<std::string> decode_hex(std::string_view text) {
  // A digit without a partner is not hex, and returning here keeps text[i + 1] in range below.
  if (text.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const auto hi = hex_value(text[i]);
    const auto lo = hex_value(text[i + 1]);
    if (!hi || !lo) return std::nullopt;
    // '4' and 'e' give 4 << 4 | 14 = 0x4e, the letter N.
    out.push_back(static_cast<char>(*hi << 4 | *lo));
  }
  return out;
}

}  // namespace

void XtGetTcapBuilder::push(std::uint8_t byte) {
  if (byte == ';') {
    flush();
  } else if (current_.size() < limits::kMaxXtGetTcapNameBytes) {
    // The limit counts bytes as typed, before any hex decoding.
    current_.push_back(static_cast<char>(byte));
  }
}

void XtGetTcapBuilder::push(std::string_view bytes) {
  for (char c : bytes) push(static_cast<std::uint8_t>(c));
}

std::vector<std::string> XtGetTcapBuilder::finish() {
  flush();
  std::vector<std::string> names = std::move(names_);
  names_.clear();
  return names;
}

void XtGetTcapBuilder::flush() {
  if (names_.size() < limits::kMaxXtGetTcapNames) {
    const auto decoded = decode_hex(current_);
    names_.push_back(utf8::replace_invalid(decoded ? *decoded : current_));
  }
  current_.clear();
}

}  // namespace escape_parser
