#pragma once

// The CSI window functions: size and title reports and the rectangle
// checksum. They are given a `WindowContext`, what those answers read.

#include <cstddef>

#include "escape-parser/csi/window.h"
#include "term/osc/titles.h"
#include "term/terminal/answer-writer.h"
#include "term/terminal/cursor-scroll.h"

namespace term {

struct WindowContext {
  const CursorScroll& grid;
  const Titles& titles;
  std::size_t pixel_width = 0;
  std::size_t pixel_height = 0;
  AnswerWriter& answers;
};

void perform_csi_window(WindowContext ctx, const escape_parser::csi::Window& window);

}  // namespace term
