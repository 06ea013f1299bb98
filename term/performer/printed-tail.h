#pragma once

// The last cluster a batch of output printed, kept until the next batch:
// output is cut into batches wherever a read ends, so a combining mark, a
// variation selector, a joiner or an emoji modifier may come in the batch
// after the character it belongs to, and it joins that character's cell as
// it would have in one batch. Any action that separates text (a control, a
// sequence) forgets it.

#include <cstddef>
#include <optional>
#include <string>

#include "surface/line/line.h"
#include "term/screen/cursor-position.h"

namespace term {

struct PrintedTail {
  // The cluster as the text had it (what segmentation continues), and as
  // the cell shows it (after the character set's translation).
  std::string cluster;
  std::string shown;
  std::size_t width = 0;
  bool alt_screen = false;
  // Where it was placed from (after a pending wrap): a cluster whose width
  // changes is taken off its line and placed again from there, as if it
  // had come whole. It is taken off by putting back the line as it was, or,
  // for one written past the line's end, the line's length then. Neither
  // when writing it wrapped to the next line first, which cannot be taken
  // back.
  CursorPosition landing;
  std::size_t landing_column = 0;
  std::optional<surface::Line> line_before;
  std::optional<std::size_t> length_before;
  // The column it was written at, and the cursor after it.
  std::size_t column = 0;
  CursorPosition after;
  bool wrap_next_after = false;
};

}  // namespace term
