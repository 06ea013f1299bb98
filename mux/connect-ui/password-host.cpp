// Masking a password while it is typed.

#include "mux/connect-ui/password-host.h"

#include <algorithm>
#include <string>

#include "cell/unicode-width.h"

namespace mux {

// Shows one glyph per typed column and measures the cursor in glyph widths, since the glyph itself
// may take several columns.
vantile::HighlightedLine PasswordEditorHost::highlight_line(std::string_view line,
                                                            std::size_t cursor) {
  cursor = std::min(cursor, line.size());
  const std::size_t glyph_width = cell::unicode_column_width(kPasswordGlyph);
  std::string masked;
  for (std::size_t i = cell::unicode_column_width(line); i > 0; --i) masked += kPasswordGlyph;
  // With a glyph two columns wide, "abc" and the cursor at its end give three glyphs and column 6.
  return {{vantile::OutputPiece::text(std::move(masked))},
          cell::unicode_column_width(line.substr(0, cursor)) * glyph_width};
}

}  // namespace mux
