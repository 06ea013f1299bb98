/*
 * Splits UTF-8 text into the units a user sees as one character, by walking it code point by code
 * point and asking utf8proc whether a break falls between neighbours.
 */
#include "vantile/line-editor/grapheme.h"

#include <utf8proc.h>

namespace vantile {

std::vector<std::size_t> grapheme_boundaries(std::string_view text) {
  std::vector<std::size_t> boundaries{0};
  utf8proc_int32_t state = 0;
  // -1 means there is no valid code point before this one, which forces a break after a stray
  // byte: "a\xFFb" gives {0, 1, 2, 3}.
  utf8proc_int32_t previous = -1;
  std::size_t offset = 0;
  while (offset < text.size()) {
    utf8proc_int32_t code = 0;
    auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + offset),
                                   static_cast<utf8proc_ssize_t>(text.size() - offset), &code);
    bool invalid = length <= 0;
    if (invalid) length = 1;  // one stray byte, a cluster by itself
    if (offset > 0) {
      bool breaks = invalid || previous < 0 || utf8proc_grapheme_break_stateful(previous, code, &state);
      if (breaks) boundaries.push_back(offset);
    }
    previous = invalid ? -1 : code;
    // Break state carried over a stray byte would join unrelated clusters.
    if (invalid) state = 0;
    offset += static_cast<std::size_t>(length);
  }
  // The guard keeps an empty text at {0} instead of {0, 0}.
  if (!text.empty()) boundaries.push_back(text.size());
  return boundaries;
}

bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

}  // namespace vantile
