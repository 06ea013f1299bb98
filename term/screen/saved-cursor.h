#pragma once

// What DECSC keeps per screen: the cursor with the pen, the pending wrap,
// origin mode and the two designated character sets.

#include <cstdint>
#include <string>
#include <string_view>

#include "cell/cell-attributes.h"
#include "term/screen/cursor-position.h"

namespace term {

enum class CharSet : std::uint8_t { Ascii, Uk, DecLineDrawing };

// "Ascii", "Uk", "DecLineDrawing".
std::string_view name_of(CharSet charset);

struct SavedCursor {
  CursorPosition position;
  bool wrap_next = false;
  cell::CellAttributes pen;
  bool dec_origin_mode = false;
  CharSet g0_charset = CharSet::Ascii;
  CharSet g1_charset = CharSet::Ascii;

  // "SavedCursor { position: ..., wrap_next: false, pen: ..., ... }".
  std::string debug_string() const;

  friend bool operator==(const SavedCursor&, const SavedCursor&) = default;
};

}  // namespace term
