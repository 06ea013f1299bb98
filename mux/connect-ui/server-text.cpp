// Making server-supplied text safe to show in a terminal.

#include "mux/connect-ui/server-text.h"

#include "utf8/decode.h"
#include "utf8/encode.h"

namespace mux {
namespace {

// Decodes the text piece by piece, keeping the original bytes of characters that pass the filter
// and writing a replacement for the others.
bool is_shown(char32_t c) {
  if (c == U'\t' || c == U'\n' || c == U'\r') return true;
  if (c < 0x20 || c == 0x7F) return false;
  return c < 0x80 || c > 0x9F;
}

}  // namespace

std::string server_text_for_display(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::Decoded decoded = utf8::decode_at(text, pos);
    if (decoded.value && is_shown(*decoded.value)) {
      out.append(text.substr(pos, decoded.length));
    } else {
      utf8::append(out, utf8::kReplacementChar);
    }
    // Progress needs a length of at least 1 even when nothing was decoded.
    pos += decoded.length;
  }
  return out;
}

}  // namespace mux
