// Text forms of the small records that travel with a screen.

#include <fmt/format.h>

#include "term/screen/cursor-position.h"
#include "term/screen/saved-cursor.h"
#include "term/screen/terminal-size.h"

namespace term {

std::string TerminalSize::debug_string() const {
  return fmt::format(
      "TerminalSize {{ rows: {}, cols: {}, pixel_width: {}, pixel_height: {}, dpi: {} }}", rows,
      cols, pixel_width, pixel_height, dpi);
}

std::string CursorPosition::debug_string() const {
  return fmt::format("CursorPosition {{ x: {}, y: {}, shape: {}, visibility: {}, seqno: {} }}", x,
                     y, surface::name_of(shape), surface::name_of(visibility), seqno);
}

std::string_view name_of(CharSet charset) {
  switch (charset) {
    case CharSet::Ascii:
      return "Ascii";
    case CharSet::Uk:
      return "Uk";
    case CharSet::DecLineDrawing:
      return "DecLineDrawing";
  }
  return "Ascii";
}

std::string SavedCursor::debug_string() const {
  return fmt::format(
      "SavedCursor {{ position: {}, wrap_next: {}, pen: {}, dec_origin_mode: {}, g0_charset: {}, "
      "g1_charset: {} }}",
      position.debug_string(), wrap_next, pen.debug_string(), dec_origin_mode, name_of(g0_charset),
      name_of(g1_charset));
}

}  // namespace term
