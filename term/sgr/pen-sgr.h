#pragma once

// What one SGR value does to a pen. The general route applies decoded values
// with it, and the direct route for plain lists learns its numbers from it,
// so the meaning of each value lives here only.

#include "cell/cell-attributes.h"
#include "escape-parser/csi/sgr.h"

namespace term {

void apply_sgr_to_pen(cell::CellAttributes& pen, const escape_parser::csi::Sgr& sgr);

// reset_pen for a pen with a rare-attribute record.
void reset_pen_with_record(cell::CellAttributes& pen);

// SGR 0: the default attributes, keeping the link and the semantic zone,
// which belong to the text rather than its style. Inline, as most output
// resets after every styled run.
inline void reset_pen(cell::CellAttributes& pen) {
  if (pen.fat()) return reset_pen_with_record(pen);
  const cell::SemanticType semantic = pen.semantic_type();
  pen = cell::CellAttributes();
  pen.set_semantic_type(semantic);
}

}  // namespace term
