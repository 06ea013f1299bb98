#pragma once

// Where the terminal's cursor stands and how it looks.

#include <cstddef>
#include <cstdint>
#include <string>

#include "surface/change/change.h"
#include "term/screen/row-index.h"

namespace term {

struct CursorPosition {
  std::size_t x = 0;      // column; may be one past the last column
  VisibleRowIndex y = 0;  // may be negative after a resize, before clamping
  surface::CursorShape shape = surface::CursorShape::Default;
  surface::CursorVisibility visibility = surface::CursorVisibility::Visible;
  std::uint64_t seqno = 0;  // the terminal's seqno at the last change

  // "CursorPosition { x: 0, y: 0, shape: Default, visibility: Visible, seqno: 0 }".
  std::string debug_string() const;

  friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

}  // namespace term
