/*
 * Writes a string or byte run in double quotes for debug output; both public functions share one
 * escaping loop and differ only in what happens to bytes from 0x80 up.
 */
#include "escape-parser/tmux-cc/debug-quote.h"

#include <fmt/format.h>

namespace escape_parser::tmux_cc {
namespace {

std::string quote(std::string_view s, bool keep_non_ascii) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  for (char ch : s) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the range tests below.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // 0x7F (DEL) is left out of the printable range and comes out as \x7f.
        if ((c >= 0x20 && c < 0x7F) || (c >= 0x80 && keep_non_ascii)) {
          out.push_back(ch);
        } else {
          out += fmt::format("\\x{:02x}", c);
        }
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace

std::string quote_text(std::string_view text) { return quote(text, true); }

std::string quote_bytes(std::span<const std::uint8_t> bytes) {
  return quote({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, false);
}

}  // namespace escape_parser::tmux_cc
