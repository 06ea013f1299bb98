/*
 * Drops control characters from text in one pass over its bytes and applies that to each string of
 * a hyperlink copy.
 */
#include "vantile/render/render-text.h"

namespace vantile {

std::string without_control_characters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7f) continue;
    // U+0080..U+009F are 0xC2 0x80..0x9F in UTF-8.
    if (b == 0xc2 && i + 1 < text.size()) {
      // Both bytes of a C1 control go together: "a", 0xC2 0x9C, "b" becomes "ab", while 0xC2 0xA9
      // stays whole. A 0xC2 at the very end has no partner and is kept.
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9f) {
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

cell::Hyperlink safe_hyperlink(const cell::Hyperlink& link) {
  cell::Hyperlink copy;
  copy.implicit = link.implicit;
  copy.uri = without_control_characters(link.uri);
  for (const auto& [key, value] : link.params) {
    copy.params.emplace(without_control_characters(key), without_control_characters(value));
  }
  return copy;
}

}  // namespace vantile
