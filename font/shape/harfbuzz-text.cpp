// Text forms of HarfBuzz values for log messages: a shaping buffer's glyphs
// and OpenType tags.

#include <vector>

#include "font/shape/harfbuzz-font.h"
#include "utf8/validate.h"

namespace font::shape {

std::string buffer_text(hb_buffer_t* buffer, hb_font_t* font) {
  const unsigned count = hb_buffer_get_length(buffer);
  if (count == 0) return {};
  // HarfBuzz writes only the glyphs that fit and closes the list after the
  // last one it wrote: grow the room until all fit in one call.
  std::vector<char> room(16 * static_cast<std::size_t>(count));
  for (;;) {
    unsigned written = 0;
    const unsigned done = hb_buffer_serialize_glyphs(
        buffer, 0, count, room.data(), static_cast<unsigned>(room.size()), &written, font,
        HB_BUFFER_SERIALIZE_FORMAT_TEXT, HB_BUFFER_SERIALIZE_FLAG_DEFAULT);
    if (done == count) return utf8::replace_invalid(std::string_view(room.data(), written));
    room.resize(room.size() * 2);
  }
}

std::string tag_text(hb_tag_t tag) {
  const char chars[4] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16),
                         static_cast<char>(tag >> 8), static_cast<char>(tag)};
  return utf8::replace_invalid(std::string_view(chars, 4));
}

}  // namespace font::shape
