#pragma once

// The CSI window functions: size and title reports, the title stack and the
// rectangle checksum. They are given a `WindowContext`, what those read and
// the titles they push and pop.

#include <cstddef>

#include "escape-parser/csi/window.h"
#include "term/osc/titles.h"
#include "term/terminal/alerts.h"
#include "term/terminal/answer-writer.h"
#include "term/terminal/cursor-scroll.h"

namespace term {

struct WindowContext {
  const CursorScroll& grid;
  Titles& titles;
  std::size_t pixel_width = 0;
  std::size_t pixel_height = 0;
  AnswerWriter& answers;
  AlertHandler* alerts = nullptr;  // told of titles a pop brings back
};

void perform_csi_window(WindowContext ctx, const escape_parser::csi::Window& window);

}  // namespace term
